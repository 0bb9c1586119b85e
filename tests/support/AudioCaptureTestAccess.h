#pragma once

#include "dictation/AudioCapture.h"
#include "dictation/EngineState.h"

// Lets a test put the engine into a published state without the work that leads there (a transcription
// running, a recording going on).
struct AudioCaptureTestAccess {
    static void setIsRecording(AudioCapture& engine, bool on) { engine.m_activity->setRecording(on); }
    static void setIsProcessingFile(AudioCapture& engine, bool on) { engine.m_activity->setProcessingFile(on); }
};

#pragma once

#include "dictation/AudioCapture.h"

// Lets a test put the engine into a published state without the work that leads there (a transcription
// running, a recording going on).
struct AudioCaptureTestAccess {
    static void setIsRecording(AudioCapture& engine, bool on) { engine.setIsRecording(on); }
    static void setIsProcessingFile(AudioCapture& engine, bool on) { engine.setIsProcessingFile(on); }
};

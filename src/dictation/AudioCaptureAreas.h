#pragma once

#include "dictation/AudioCapture.h"

// The narrow path by which the steps of the engine's areas, kept in their own files, publish the
// engine's state. Only those files include this header.
struct AudioCaptureAreas {
    static void setIsProcessingFile(AudioCapture& engine, bool on) { engine.setIsProcessingFile(on); }
    static void setPlayingItemId(AudioCapture& engine, const std::optional<QUuid>& id) { engine.setPlayingItemId(id); }
    static void setPlayheadTime(AudioCapture& engine, double time) { engine.setPlayheadTime(time); }
    static void setIsPlayerPlaying(AudioCapture& engine, bool on) { engine.setIsPlayerPlaying(on); }
};

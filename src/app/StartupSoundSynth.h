#pragma once

#include <QByteArray>

// The three-second startup chime that the splash screen plays once. Computed afresh at each call.
class StartupSoundSynth {
public:
    StartupSoundSynth() = delete;

    // Synthesizes the chime and starts playing it; returns at once. Main thread.
    static void playStartupChime();
    // The chime's PCM (16-bit stereo, 48000 Hz), without header.
    static QByteArray synthesize();
};

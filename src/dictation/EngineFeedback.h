#pragma once

#include "common/Reporter.h"
#include "dictation/EngineWarning.h"

#include <QList>
#include <QString>

// What the engine tells the shell, and the little it asks of it: the recording capsule's phases, the
// interface sounds, the log lines and usage events others check (Reporter), and the hot key's mode.
// The application passes its implementation in when it builds the engine; headless use gets one that
// writes the log and shows and plays nothing.
class EngineFeedback : public Reporter {
public:
    // The interface sounds the engine plays. The engine checks its own soundEnabled() first.
    enum class Sound { Start, Success, Cancel, Warning };

    // ---- The recording capsule; callable from any thread (on the main thread in call order) ----
    virtual void showRecording() = 0;
    virtual void updateRecording(int elapsedSeconds, const QList<float>& samples) = 0;
    // `progress` from 0 to 1.
    virtual void showProcessing(double progress) = 0;
    // Shows the warning's text (with `subject`, the name of what is missing, where the case has one),
    // plays the warning sound when sounds are on, and hides itself after a while.
    virtual void showWarning(EngineWarning warning, const QString& subject = {}) = 0;
    virtual void showSuccess() = 0;
    virtual void scheduleHide(double afterSeconds) = 0;
    virtual void hideCapsule() = 0;

    // Main thread.
    virtual void playSound(Sound sound) = 0;
    // Main thread. Whether the hot key records while held (push-to-talk) rather than toggling.
    virtual bool isPushToTalk() = 0;

    // Writes the log, nothing else. Lives for the whole process.
    static EngineFeedback& headless();
};

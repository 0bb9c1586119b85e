/*
 * Supplies the engine's feedback when there is no interface: log lines go to the shared AppLogger,
 * while events, capsule calls and sounds are dropped.
 */
#include "dictation/EngineFeedback.h"

namespace {

class HeadlessFeedback : public EngineFeedback {
public:
    void log(
        LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details) override
    {
        AppLogger::shared().log(level, source, message, details);
    }
    void event(const QString&, const QVariantMap&) override { }
    void showRecording() override { }
    void updateRecording(int, const QList<float>&) override { }
    void showProcessing(double) override { }
    void showWarning(EngineWarning, const QString&) override { }
    void showSuccess() override { }
    void scheduleHide(double) override { }
    void hideCapsule() override { }
    void playSound(Sound) override { }
    bool isPushToTalk() override { return false; }
};

} // namespace

EngineFeedback& EngineFeedback::headless()
{
    // Created on the first call and never deleted, so the reference stays usable even while static
    // objects are being destroyed at exit.
    static HeadlessFeedback* feedback = new HeadlessFeedback;
    return *feedback;
}

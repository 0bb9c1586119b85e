#pragma once

#include "dictation/EngineFeedback.h"

class LuxurySoundSynth;
class NativeHotKeyManager;
class OverlayPanelManager;

// What the engine reports, turned into what a person sees and hears: the recording capsule, the
// interface sounds, the log and telemetry (through the application's reporter), and the hot key's mode.
class AppFeedback : public EngineFeedback {
public:
    // Each must outlive the engine that reports here.
    AppFeedback(
        Reporter& reporter, OverlayPanelManager& capsule, LuxurySoundSynth& sounds, NativeHotKeyManager& hotKey);

    void log(LogLevel level, const QString& source, const QString& message,
        const std::optional<QString>& details = std::nullopt) override;
    void event(const QString& name, const QVariantMap& parameters = {}) override;

    void showRecording() override;
    void updateRecording(int elapsedSeconds, const QList<float>& samples) override;
    void showProcessing(double progress) override;
    void showWarning(EngineWarning warning, const QString& subject = {}) override;

    // The capsule's text for a warning, in the interface language.
    static QString warningText(EngineWarning warning, const QString& subject);
    void showSuccess() override;
    void scheduleHide(double afterSeconds) override;
    void hideCapsule() override;

    void playSound(Sound sound) override;
    bool isPushToTalk() override;

private:
    Reporter& m_reporter;
    OverlayPanelManager& m_capsule;
    LuxurySoundSynth& m_sounds;
    NativeHotKeyManager& m_hotKey;
};

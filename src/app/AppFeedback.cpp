/*
 * Passes each engine report to the object that presents it: log lines and events to the reporter,
 * capsule states to OverlayPanelPresenter, sounds to the synthesizer. No dictation state is kept
 * here, so the caller decides the order of the calls, including when the capsule hides. Only
 * isPushToTalk() carries an answer back.
 */
#include "app/AppFeedback.h"

#include "app/LuxurySoundSynth.h"
#include "app/NativeHotKeyManager.h"
#include "app/OverlayPanelPresenter.h"

#include <QCoreApplication>

AppFeedback::AppFeedback(
    Reporter& reporter, OverlayPanelManager& capsule, LuxurySoundSynth& sounds, NativeHotKeyManager& hotKey)
    : m_reporter(reporter)
    , m_capsule(capsule)
    , m_sounds(sounds)
    , m_hotKey(hotKey)
{
}

void AppFeedback::log(
    LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details)
{
    m_reporter.log(level, source, message, details);
}

void AppFeedback::event(const QString& name, const QVariantMap& parameters)
{
    m_reporter.event(name, parameters);
}

void AppFeedback::showRecording()
{
    OverlayPanelPresenter::showRecording(m_capsule);
}

void AppFeedback::updateRecording(int elapsedSeconds, const QList<float>& samples)
{
    OverlayPanelPresenter::updateRecording(m_capsule, elapsedSeconds, samples);
}

void AppFeedback::showProcessing(double progress)
{
    OverlayPanelPresenter::showProcessing(m_capsule, progress);
}

void AppFeedback::showWarning(EngineWarning warning, const QString& subject)
{
    // The text is built at the moment of showing, so it follows the language installed then.
    OverlayPanelPresenter::showWarning(m_capsule, warningText(warning, subject));
}

// Uses the Russian text as the key in the "Brimvel" context; when no translation is found,
// translate() returns the key, so the Russian text is shown. The switch has no default, which lets
// a compiler warn about an enumerator added without a text.
QString AppFeedback::warningText(EngineWarning warning, const QString& subject)
{
    const auto tr = [](const char* key) { return QCoreApplication::translate("Brimvel", key); };
    switch (warning) {
    case EngineWarning::NoSpeech:
        return tr("Речь не распознана");
    case EngineWarning::NoAudio:
        return tr("Не удалось извлечь аудио");
    case EngineWarning::FileUnreadable:
        return tr("Ошибка чтения файла");
    case EngineWarning::UnsupportedFile:
        return tr("Не аудио и не видео");
    case EngineWarning::NoMicrophone:
        return tr("Нет микрофона");
    case EngineWarning::MicrophoneFailed:
        return tr("Микрофон не включился");
    case EngineWarning::MicrophoneLost:
        return tr("Микрофон отключён");
    case EngineWarning::MissingTool:
        // The subject replaces %1 after the translation, so a translated text must keep that
        // marker. "ffmpeg" gives "Не найден ffmpeg" in Russian.
        return tr("Не найден %1").arg(subject);
    case EngineWarning::MissingModel:
        // Without a name a different text is used, since this one would end in a bare "Нет модели
        // ".
        return subject.isEmpty() ? tr("Модель не выбрана") : tr("Нет модели %1").arg(subject);
    case EngineWarning::ModelNotDownloaded:
        return tr("Модель не скачана");
    case EngineWarning::ToolFailed:
        return tr("Сбой распознавания");
    }
    // Reached by a value the switch does not list; the text is then empty.
    return {};
}

void AppFeedback::showSuccess()
{
    OverlayPanelPresenter::showSuccess(m_capsule);
}

void AppFeedback::scheduleHide(double afterSeconds)
{
    OverlayPanelPresenter::scheduleHide(m_capsule, afterSeconds);
}

void AppFeedback::hideCapsule()
{
    OverlayPanelPresenter::hide(m_capsule);
}

void AppFeedback::playSound(Sound sound)
{
    // The two Sound enums are separate types matched by name here; a value not listed plays
    // nothing.
    switch (sound) {
    case Sound::Start:
        m_sounds.playExclusive(LuxurySoundSynth::Sound::Start);
        break;
    case Sound::Success:
        m_sounds.playExclusive(LuxurySoundSynth::Sound::Success);
        break;
    case Sound::Cancel:
        m_sounds.playExclusive(LuxurySoundSynth::Sound::Cancel);
        break;
    case Sound::Warning:
        m_sounds.playExclusive(LuxurySoundSynth::Sound::Warning);
        break;
    }
}

bool AppFeedback::isPushToTalk()
{
    // Asked of the manager at each call, so no copy here can go stale when the mode changes.
    return m_hotKey.mode() == HotKeyMode::PushToTalk;
}

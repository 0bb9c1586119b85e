#include "dictation/AudioCapture.h"

#include "app/UpdateState.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/DeliveryState.h"
#include "dictation/ImportState.h"
#include "dictation/NoteFiles.h"
#include "dictation/NotesState.h"
#include "dictation/PlaybackState.h"
#include "dictation/RecordingState.h"
#include "dictation/TranscriptionState.h"
#include "platform/Autostart.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>

AudioCapture& AudioCapture::shared()
{
    static AudioCapture* instance = new AudioCapture(true);
    return *instance;
}

AudioCapture::AudioCapture(bool runStartupTasks, QObject* parent)
    : QObject(parent)
    , m_recording(std::make_unique<RecordingState>())
    , m_transcription(std::make_unique<TranscriptionState>())
    , m_import(std::make_unique<ImportState>())
    , m_delivery(std::make_unique<DeliveryState>())
    , m_playback(std::make_unique<PlaybackState>())
    , m_update(std::make_unique<UpdateState>())
    , m_notes(std::make_unique<NotesState>())
{
    // Before any run can start: what a killed run left in the temporary and Audio folders goes.
    if (runStartupTasks)
        NoteFiles::removeLeftovers();
    readPreferences();
    m_tempAudioURL = Paths::tempFile(QStringLiteral("temp_record.wav"));
    if (!Preferences::shared().contains(QStringLiteral("analyticsEnabled")))
        setAnalyticsEnabled(true);
    versionBookkeeping();
    loadHistory();
    setUpRecordingObservers();
    if (runStartupTasks)
        scheduleStartupTasks();
}

AudioCapture::~AudioCapture() = default;

void AudioCapture::readPreferences()
{
    Preferences& p = Preferences::shared();
    m_soundEnabled = p.objectAsBool(QStringLiteral("soundEnabled"), true);
    m_autoPasteEnabled = p.objectAsBool(QStringLiteral("autoPasteEnabled"), true);
    m_copyTranscriptionEnabled = p.boolValue(QStringLiteral("copyTranscriptionEnabled"));
    m_analyticsEnabled = p.objectAsBool(QStringLiteral("analyticsEnabled"), true);
    m_launchAtLoginEnabled = p.boolValue(QStringLiteral("launchAtLoginEnabled"));
    m_autoOpenNoteEnabled = p.objectAsBool(QStringLiteral("autoOpenNoteEnabled"), true);
}

void AudioCapture::versionBookkeeping()
{
    Preferences& p = Preferences::shared();
    const QString current = QCoreApplication::applicationVersion();
    const auto last = p.optionalString(QStringLiteral("lastActiveVersion"));
    if (last && *last != current) {
        p.remove(QStringLiteral("cachedUpdateInfo"));
        p.remove(QStringLiteral("updateCheckETag"));
        p.remove(QStringLiteral("lastUpdateCheckAt"));
        QMetaObject::invokeMethod(
            this, [this] { setUpdateInfo(std::nullopt); }, Qt::QueuedConnection);
    }
    p.setValue(QStringLiteral("lastActiveVersion"), current);
}

// Every assignment publishes, then writes the key, also for an unchanged value.
void AudioCapture::assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const QString& key)
{
    member = on;
    Q_EMIT(this->*changed)();
    Preferences::shared().setValue(key, on);
}

void AudioCapture::setSoundEnabled(bool on)
{
    assignFlag(m_soundEnabled, on, &AudioCapture::soundEnabledChanged, QStringLiteral("soundEnabled"));
}

void AudioCapture::setAutoPasteEnabled(bool on)
{
    assignFlag(m_autoPasteEnabled, on, &AudioCapture::autoPasteEnabledChanged, QStringLiteral("autoPasteEnabled"));
}

void AudioCapture::setCopyTranscriptionEnabled(bool on)
{
    assignFlag(m_copyTranscriptionEnabled, on, &AudioCapture::copyTranscriptionEnabledChanged,
        QStringLiteral("copyTranscriptionEnabled"));
}

void AudioCapture::setAnalyticsEnabled(bool on)
{
    assignFlag(m_analyticsEnabled, on, &AudioCapture::analyticsEnabledChanged, QStringLiteral("analyticsEnabled"));
}

void AudioCapture::setLaunchAtLoginEnabled(bool on)
{
    assignFlag(
        m_launchAtLoginEnabled, on, &AudioCapture::launchAtLoginEnabledChanged, QStringLiteral("launchAtLoginEnabled"));
    PlatformServices::shared().autostart().setEnabled(on);
}

void AudioCapture::setAutoOpenNoteEnabled(bool on)
{
    assignFlag(
        m_autoOpenNoteEnabled, on, &AudioCapture::autoOpenNoteEnabledChanged, QStringLiteral("autoOpenNoteEnabled"));
}

void AudioCapture::setIsRecording(bool v)
{
    m_isRecording = v;
    Q_EMIT isRecordingChanged();
}

void AudioCapture::setIsProcessingFile(bool v)
{
    m_isProcessingFile = v;
    Q_EMIT isProcessingFileChanged();
}

void AudioCapture::setUpdateInfo(const std::optional<UpdateInfo>& v)
{
    m_updateInfo = v;
    Q_EMIT updateInfoChanged();
}

void AudioCapture::setIsDownloadingUpdate(bool v)
{
    m_isDownloadingUpdate = v;
    Q_EMIT isDownloadingUpdateChanged();
}

void AudioCapture::setUpdateProgressText(const QString& v)
{
    m_updateProgressText = v;
    Q_EMIT updateProgressTextChanged();
}

void AudioCapture::setPlayingItemId(const std::optional<QUuid>& v)
{
    m_playingItemId = v;
    Q_EMIT playingItemIdChanged();
}

void AudioCapture::setPlayheadTime(double v)
{
    m_playheadTime = v;
    Q_EMIT playheadTimeChanged();
}

void AudioCapture::setIsPlayerPlaying(bool v)
{
    m_isPlayerPlaying = v;
    Q_EMIT isPlayerPlayingChanged();
}

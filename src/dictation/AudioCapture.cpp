#include "dictation/AudioCapture.h"

#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "dictation/DeliveryState.h"
#include "dictation/EngineFeedback.h"
#include "dictation/FilePanels.h"
#include "dictation/ImportState.h"
#include "dictation/NotesState.h"
#include "dictation/PlaybackState.h"
#include "dictation/RecordingState.h"
#include "dictation/TranscriptionState.h"
#include "dictation/UpdateService.h"
#include "platform/Autostart.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>

AudioCapture& AudioCapture::shared()
{
    return SharedInstance<AudioCapture>::registered("AudioCapture");
}

void AudioCapture::setShared(AudioCapture* engine)
{
    SharedInstance<AudioCapture>::set(engine);
}

AudioCapture::AudioCapture(EngineLinks links, QObject* parent)
    : QObject(parent)
    , m_feedback(links.feedback ? links.feedback : &EngineFeedback::headless())
    , m_filePanels(links.filePanels ? links.filePanels : &FilePanels::none())
    , m_updates(links.updates)
    , m_recording(std::make_unique<RecordingState>())
    , m_transcription(std::make_unique<TranscriptionState>())
    , m_import(std::make_unique<ImportState>())
    , m_delivery(std::make_unique<DeliveryState>())
    , m_playback(std::make_unique<PlaybackState>())
    , m_notes(std::make_unique<NotesState>())
{
    readPreferences();
    m_tempAudioURL = Paths::tempFile(QStringLiteral("temp_record.wav"));
    if (!Preferences::shared().contains(PreferenceKeys::analyticsEnabled))
        setAnalyticsEnabled(true);
    loadHistory();
    if (m_updates) {
        connect(m_updates, &UpdateService::updateInfoChanged, this, &AudioCapture::updateInfoChanged);
        connect(m_updates, &UpdateService::isDownloadingUpdateChanged, this, &AudioCapture::isDownloadingUpdateChanged);
        connect(m_updates, &UpdateService::updateProgressTextChanged, this, &AudioCapture::updateProgressTextChanged);
    }
}

AudioCapture::~AudioCapture() = default;

void AudioCapture::readPreferences()
{
    Preferences& p = Preferences::shared();
    m_soundEnabled = p.get(PreferenceKeys::soundEnabled);
    m_autoPasteEnabled = p.get(PreferenceKeys::autoPasteEnabled);
    m_copyTranscriptionEnabled = p.get(PreferenceKeys::copyTranscriptionEnabled);
    m_analyticsEnabled = p.get(PreferenceKeys::analyticsEnabled);
    m_launchAtLoginEnabled = p.get(PreferenceKeys::launchAtLoginEnabled);
    m_autoOpenNoteEnabled = p.get(PreferenceKeys::autoOpenNoteEnabled);
}

// Every assignment publishes, then writes the key, also for an unchanged value.
void AudioCapture::assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const BoolPreference& key)
{
    member = on;
    Q_EMIT(this->*changed)();
    Preferences::shared().set(key, on);
}

void AudioCapture::setSoundEnabled(bool on)
{
    assignFlag(m_soundEnabled, on, &AudioCapture::soundEnabledChanged, PreferenceKeys::soundEnabled);
}

void AudioCapture::setAutoPasteEnabled(bool on)
{
    assignFlag(m_autoPasteEnabled, on, &AudioCapture::autoPasteEnabledChanged, PreferenceKeys::autoPasteEnabled);
}

void AudioCapture::setCopyTranscriptionEnabled(bool on)
{
    assignFlag(m_copyTranscriptionEnabled, on, &AudioCapture::copyTranscriptionEnabledChanged,
        PreferenceKeys::copyTranscriptionEnabled);
}

void AudioCapture::setAnalyticsEnabled(bool on)
{
    assignFlag(m_analyticsEnabled, on, &AudioCapture::analyticsEnabledChanged, PreferenceKeys::analyticsEnabled);
}

void AudioCapture::setLaunchAtLoginEnabled(bool on)
{
    assignFlag(
        m_launchAtLoginEnabled, on, &AudioCapture::launchAtLoginEnabledChanged, PreferenceKeys::launchAtLoginEnabled);
    PlatformServices::shared().autostart().setEnabled(on);
}

void AudioCapture::setAutoOpenNoteEnabled(bool on)
{
    assignFlag(
        m_autoOpenNoteEnabled, on, &AudioCapture::autoOpenNoteEnabledChanged, PreferenceKeys::autoOpenNoteEnabled);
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

// ---- The shell's update state, forwarded ----

const std::optional<UpdateInfo>& AudioCapture::updateInfo() const
{
    static const std::optional<UpdateInfo> none;
    return m_updates ? m_updates->updateInfo() : none;
}

bool AudioCapture::isDownloadingUpdate() const
{
    return m_updates && m_updates->isDownloadingUpdate();
}

QString AudioCapture::updateProgressText() const
{
    return m_updates ? m_updates->updateProgressText() : QString();
}

void AudioCapture::checkUpdates(bool force)
{
    if (m_updates)
        m_updates->checkUpdates(force);
}

void AudioCapture::downloadAndInstallUpdate()
{
    if (m_updates)
        m_updates->downloadAndInstallUpdate();
}

void AudioCapture::cancelUpdateDownload()
{
    if (m_updates)
        m_updates->cancelUpdateDownload();
}

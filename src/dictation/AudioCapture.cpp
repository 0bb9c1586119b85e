#include "dictation/AudioCapture.h"

#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "dictation/DeliveryState.h"
#include "dictation/EngineFeedback.h"
#include "dictation/FilePanels.h"
#include "dictation/ImportState.h"
#include "dictation/NotesStore.h"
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
    , m_notes(std::make_unique<NotesStore>(*m_filePanels))
{
    connect(m_notes.get(), &NotesStore::historyChanged, this, &AudioCapture::historyChanged);
    connect(m_notes.get(), &NotesStore::historyCommitted, this, &AudioCapture::historyCommitted);
    readPreferences();
    m_tempAudioURL = Paths::tempFile(QStringLiteral("temp_record.wav"));
    if (!Preferences::shared().contains(PreferenceKeys::analyticsEnabled))
        setAnalyticsEnabled(true);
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

// ---- The notes store, forwarded ----

const NoteList& AudioCapture::history() const
{
    return m_notes->history();
}

quint64 AudioCapture::historyRevision() const
{
    return m_notes->historyRevision();
}

QUuid AudioCapture::addNote(const QString& text)
{
    return m_notes->addNote(text);
}

void AudioCapture::markAsRead(const QUuid& id)
{
    m_notes->markAsRead(id);
}

void AudioCapture::appendTextToNote(const QUuid& id, const QString& text)
{
    m_notes->appendTextToNote(id, text);
}

void AudioCapture::replaceNoteText(const QUuid& id, const QString& text)
{
    m_notes->replaceNoteText(id, text);
}

void AudioCapture::replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText)
{
    m_notes->replaceRangeInNote(id, location, length, newText);
}

void AudioCapture::deleteItem(qsizetype index)
{
    m_notes->deleteItem(index);
}

void AudioCapture::clearAllHistory()
{
    m_notes->clearAllHistory();
}

void AudioCapture::setHistory(const QList<TranscriptionItem>& items)
{
    m_notes->setHistory(items);
}

void AudioCapture::flushHistory()
{
    m_notes->flushHistory();
}

std::optional<QString> AudioCapture::audioFileURL(const QUuid& id) const
{
    return m_notes->audioFileURL(id);
}

std::optional<QString> AudioCapture::timingsFileURL(const QUuid& id) const
{
    return m_notes->timingsFileURL(id);
}

void AudioCapture::saveAudioForNote(const QUuid& id, const QString& sourcePath)
{
    m_notes->saveAudioForNote(id, sourcePath);
}

void AudioCapture::saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration)
{
    m_notes->saveTimingsForNote(id, words, duration);
}

bool AudioCapture::hasAudioFile(const QUuid& id) const
{
    return m_notes->hasAudioFile(id);
}

void AudioCapture::deleteAudioFile(const QUuid& id)
{
    m_notes->deleteAudioFile(id);
}

QList<TimedWord> AudioCapture::normalizedWords(const QList<TimedWord>& words, double duration)
{
    return NotesStore::normalizedWords(words, duration);
}

void AudioCapture::exportTranscription(const TranscriptionItem& item, const QString& format)
{
    m_notes->exportTranscription(item, format);
}

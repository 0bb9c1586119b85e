/*
 * Wires one engine object out of separate parts and forwards calls to them. The constructor builds
 * the parts over shared flags, activity and feedback, then relays their signals, so an observer
 * needs only this object. Recording and import pass through gates here first: busy state, then
 * whether the chosen model can run. A finished dictation comes back as a signal and is handed to
 * delivery together with the target the recorder remembered. The destructor ends running work
 * before the parts are destroyed.
 */
#include "dictation/AudioCapture.h"

#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "dictation/EngineFeedback.h"
#include "dictation/EngineState.h"
#include "dictation/FilePanels.h"
#include "dictation/ImportQueue.h"
#include "dictation/MediaFileTypes.h"
#include "dictation/ModelStore.h"
#include "dictation/NoteAudio.h"
#include "dictation/NotePlayback.h"
#include "dictation/NotesStore.h"
#include "dictation/Recorder.h"
#include "dictation/TextDelivery.h"
#include "dictation/TranscriptionRoad.h"
#include "dictation/UpdateService.h"
#include "platform/Autostart.h"
#include "platform/DeliverySystem.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QFileInfo>

AudioCapture& AudioCapture::shared()
{
    // The result is a reference, so callers presuppose that setShared() has already registered an
    // engine.
    return SharedInstance<AudioCapture>::registered("AudioCapture");
}

void AudioCapture::setShared(AudioCapture* engine)
{
    // Only the pointer is handed over here; the caller keeps the engine alive and clears the
    // registration with nullptr before the engine goes.
    SharedInstance<AudioCapture>::set(engine);
}

// The links are raw pointers that the engine keeps but does not own, so whatever is passed in must
// outlive it. Members are initialised in the order the class declares them, not the order of this
// list: m_ownPlatform has to stay declared before m_platform, which may point into it, and
// m_platform before m_desktop, which is created from it. The same holds for m_notes and
// m_storedAudio.
AudioCapture::AudioCapture(EngineLinks links, QObject* parent)
    : QObject(parent)
    , m_feedback(links.feedback ? links.feedback : &EngineFeedback::headless())
    , m_filePanels(links.filePanels ? links.filePanels : &FilePanels::none())
    , m_updates(links.updates)
    , m_ownPlatform(links.platform ? nullptr : PlatformServices::create(PlatformServices::Kind::Test))
    , m_platform(links.platform ? links.platform : m_ownPlatform.get())
    , m_desktop(m_platform->createDeliverySystem())
    , m_flags(std::make_unique<EngineFlags>())
    , m_activity(std::make_unique<EngineActivity>())
    , m_notes(std::make_unique<NotesStore>(*m_filePanels))
    , m_storedAudio(std::make_unique<StoredNoteAudio>(*m_notes))
{
    // The road is built even when another transcriber was passed in, because
    // processLongFileInChunks() and dictationReady still use it.
    m_road = std::make_unique<TranscriptionRoad>(
        TranscriptionRoad::Links { *m_feedback, *m_flags, *m_activity, *m_notes, links.models });
    // Chosen before the recorder and the import queue are built, since both receive this
    // transcriber. With a substitute in the links, their work goes there and not to the road.
    m_transcriber = links.transcriber ? links.transcriber : m_road.get();
    Transcriber& transcriber = *m_transcriber;
    m_recorder = std::make_unique<Recorder>(Recorder::Links { *m_feedback, *m_flags, *m_activity,
        links.recordingDevices ? *links.recordingDevices : RecordingDevices::desktop(), *m_desktop, transcriber,
        Paths::tempFile(QStringLiteral("temp_record.wav")) });
    m_imports = std::make_unique<ImportQueue>(ImportQueue::Links { *m_feedback, *m_activity, transcriber });
    // Without a substitute, playback reads through m_storedAudio, which looks into this engine's
    // own notes store.
    m_playback = std::make_unique<NotePlayback>(links.noteAudio ? *links.noteAudio : *m_storedAudio);
    m_delivery = std::make_unique<TextDelivery>(TextDelivery::Links { m_desktop, *m_feedback, *m_flags });

    // From here the parts' signals are relayed signal to signal. The getters read the same parts,
    // so an observer that reacts to a relayed signal reads the part's current value and no copy
    // kept here can go stale.
    connect(m_notes.get(), &NotesStore::historyChanged, this, &AudioCapture::historyChanged);
    connect(m_notes.get(), &NotesStore::historyCommitted, this, &AudioCapture::historyCommitted);
    connect(m_activity.get(), &EngineActivity::isRecordingChanged, this, &AudioCapture::isRecordingChanged);
    connect(m_activity.get(), &EngineActivity::isProcessingFileChanged, this, &AudioCapture::isProcessingFileChanged);
    connect(m_playback.get(), &NotePlayback::playingItemIdChanged, this, &AudioCapture::playingItemIdChanged);
    connect(m_playback.get(), &NotePlayback::playheadTimeChanged, this, &AudioCapture::playheadTimeChanged);
    connect(m_playback.get(), &NotePlayback::isPlayerPlayingChanged, this, &AudioCapture::isPlayerPlayingChanged);
    // Connected to the road alone: a substitute transcriber does not reach delivery through this
    // connection.
    connect(m_road.get(), &TranscriptionRoad::dictationReady, this, &AudioCapture::pasteToActiveApp);
    // Loads the flags directly, without the setters, so starting up neither emits change signals
    // for them nor writes their keys back.
    readPreferences();
    // The status tells what is missing before anyone speaks: at start, and whenever the chosen model, its
    // download or the resources folder changes.
    checkSpeechTools();
    // The model store is optional; without it, a change of the chosen model is still noticed
    // through the preference key below.
    if (links.models)
        connect(links.models, &ModelStore::changed, this, &AudioCapture::checkSpeechTools);
    // The preferences object is shared and can outlive this engine. Passing `this` as the context
    // makes Qt drop the connection when the engine is destroyed, so the lambda cannot run on a
    // dead object.
    connect(&Preferences::shared(), &Preferences::changed, this, [this](const QString& key) {
        if (key == PreferenceKeys::resourcesDir.key() || key == PreferenceKeys::activeModel.key())
            checkSpeechTools();
    });
    // On a first run the key does not exist yet: the setter turns the flag on and writes the key.
    // On later starts contains() is true, so a stored "off" is left alone.
    if (!Preferences::shared().contains(PreferenceKeys::analyticsEnabled))
        setAnalyticsEnabled(true);
    // The update service may be absent; the forwarding methods further down test the same pointer.
    if (m_updates) {
        connect(m_updates, &UpdateService::updateInfoChanged, this, &AudioCapture::updateInfoChanged);
        connect(m_updates, &UpdateService::isDownloadingUpdateChanged, this, &AudioCapture::isDownloadingUpdateChanged);
        connect(m_updates, &UpdateService::updateProgressTextChanged, this, &AudioCapture::updateProgressTextChanged);
    }
}

AudioCapture::~AudioCapture()
{
    // The recorder's hand-overs call the transcriber from its pool: the transcription is ended first (a
    // running tool is killed), then the hand-overs, and only then do the parts go.
    m_transcriber->shutdown();
    // Without a substitute transcriber this is the same object as in the line above, so the road's
    // shutdown() gets called twice. With one, the road is a separate object and needs its own
    // call.
    m_road->shutdown();
    m_recorder->endHandOvers();
}

void AudioCapture::readPreferences()
{
    Preferences& p = Preferences::shared();
    m_flags->soundEnabled = p.get(PreferenceKeys::soundEnabled);
    m_flags->autoPasteEnabled = p.get(PreferenceKeys::autoPasteEnabled);
    m_flags->copyTranscriptionEnabled = p.get(PreferenceKeys::copyTranscriptionEnabled);
    m_flags->analyticsEnabled = p.get(PreferenceKeys::analyticsEnabled);
    m_flags->launchAtLoginEnabled = p.get(PreferenceKeys::launchAtLoginEnabled);
    m_flags->autoOpenNoteEnabled = p.get(PreferenceKeys::autoOpenNoteEnabled);
}

// Every assignment publishes, then writes the key, also for an unchanged value.
void AudioCapture::assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const BoolPreference& key)
{
    // The member is set before the signal, so a directly connected slot that reads the getter sees
    // the new value. The key is written last: such a slot reading Preferences instead would still
    // find the old one.
    member = on;
    Q_EMIT(this->*changed)();
    Preferences::shared().set(key, on);
}

bool AudioCapture::soundEnabled() const
{
    return m_flags->soundEnabled;
}

bool AudioCapture::autoPasteEnabled() const
{
    return m_flags->autoPasteEnabled;
}

bool AudioCapture::copyTranscriptionEnabled() const
{
    return m_flags->copyTranscriptionEnabled;
}

bool AudioCapture::analyticsEnabled() const
{
    return m_flags->analyticsEnabled;
}

bool AudioCapture::launchAtLoginEnabled() const
{
    return m_flags->launchAtLoginEnabled;
}

bool AudioCapture::autoOpenNoteEnabled() const
{
    return m_flags->autoOpenNoteEnabled;
}

void AudioCapture::setSoundEnabled(bool on)
{
    assignFlag(m_flags->soundEnabled, on, &AudioCapture::soundEnabledChanged, PreferenceKeys::soundEnabled);
}

void AudioCapture::setAutoPasteEnabled(bool on)
{
    assignFlag(m_flags->autoPasteEnabled, on, &AudioCapture::autoPasteEnabledChanged, PreferenceKeys::autoPasteEnabled);
}

void AudioCapture::setCopyTranscriptionEnabled(bool on)
{
    assignFlag(m_flags->copyTranscriptionEnabled, on, &AudioCapture::copyTranscriptionEnabledChanged,
        PreferenceKeys::copyTranscriptionEnabled);
}

void AudioCapture::setAnalyticsEnabled(bool on)
{
    assignFlag(m_flags->analyticsEnabled, on, &AudioCapture::analyticsEnabledChanged, PreferenceKeys::analyticsEnabled);
}

void AudioCapture::setLaunchAtLoginEnabled(bool on)
{
    // The system's autostart entry is touched only by this setter. Loading the stored flag at
    // start does not apply it again.
    assignFlag(m_flags->launchAtLoginEnabled, on, &AudioCapture::launchAtLoginEnabledChanged,
        PreferenceKeys::launchAtLoginEnabled);
    m_platform->autostart().setEnabled(on);
}

void AudioCapture::setAutoOpenNoteEnabled(bool on)
{
    assignFlag(m_flags->autoOpenNoteEnabled, on, &AudioCapture::autoOpenNoteEnabledChanged,
        PreferenceKeys::autoOpenNoteEnabled);
}

// ---- Published state, kept by the parts ----

bool AudioCapture::isRecording() const
{
    return m_activity->isRecording();
}

bool AudioCapture::isProcessingFile() const
{
    return m_activity->isProcessingFile();
}

std::optional<QUuid> AudioCapture::playingItemId() const
{
    return m_playback->playingItemId();
}

double AudioCapture::playheadTime() const
{
    return m_playback->playheadTime();
}

bool AudioCapture::isPlayerPlaying() const
{
    return m_playback->isPlayerPlaying();
}

void AudioCapture::checkSpeechTools()
{
    // Compares the fresh answer with the last one and publishes only a difference. For example, if
    // the tool goes missing, the first check emits and a second check with the same notice stays
    // silent; once the tool is back, the answer becomes nullopt and emits again.
    const std::optional<EngineNotice> now = m_transcriber->missingTools();
    if (now == m_speechToolsWarning)
        return;
    m_speechToolsWarning = now;
    Q_EMIT speechToolsWarningChanged();
}

bool AudioCapture::refuseWithoutSpeechTools()
{
    // Looks again at the moment of use, because a tool or model file can disappear from disk
    // without any signal that the constructor listens to.
    checkSpeechTools();
    if (!m_speechToolsWarning)
        return false;
    const EngineNotice& missing = *m_speechToolsWarning;
    // The log line joins the warning's description and its subject with a space; the subject is
    // left off when empty, so no trailing space appears.
    QString details = describe(missing.warning);
    if (!missing.subject.isEmpty())
        details += QLatin1Char(' ') + missing.subject;
    m_feedback->log(LogLevel::Warn, QStringLiteral("Recognition"),
        QStringLiteral("Распознавание не начато: выбранная модель не может работать"), details);
    m_feedback->showWarning(missing.warning, missing.subject);
    return true;
}

// ---- Recording, forwarded ----

void AudioCapture::toggleRecording()
{
    // Processing is tested before recording: while a file is being worked on, the toggle neither
    // starts nor stops anything and answers at most with the cancel sound.
    if (isProcessingFile()) {
        if (soundEnabled())
            m_feedback->playSound(EngineFeedback::Sound::Cancel);
        return;
    }
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

void AudioCapture::startRecording(std::function<bool()> whileHeld)
{
    // A recording the chosen model cannot transcribe would be thrown away at its end: say so at once.
    if (!isRecording() && !isProcessingFile() && refuseWithoutSpeechTools())
        return;
    // A call made while already recording or processing skips the tools check and is left to the
    // recorder to judge. If the check refuses, whileHeld is dropped without being called.
    m_recorder->start(std::move(whileHeld));
}

void AudioCapture::stopRecording()
{
    m_recorder->stop();
}

void AudioCapture::cancelRecording()
{
    m_recorder->cancel();
}

// ---- Transcription and import, forwarded ----

void AudioCapture::processLongFileInChunks(
    const QString& filePath, bool isFileImport, double audioDurationSec, std::function<void()> completion)
{
    // Goes straight to the engine's own road, even when the links named another transcriber for
    // recordings and imports.
    m_road->processLongFileInChunks(filePath, isFileImport, audioDurationSec, std::move(completion));
}

void AudioCapture::importAndTranscribeFile()
{
    // Tested before the panel opens, so a busy engine does not ask for files it would then turn
    // down. importFiles() tests again, which covers work that began while the panel was open.
    if (isRecording() || isProcessingFile()) {
        if (soundEnabled())
            m_feedback->playSound(EngineFeedback::Sound::Cancel);
        return;
    }
    // An empty list, as from a dismissed panel, ends the import silently.
    const QList<QUrl> urls = m_filePanels->chooseMediaFiles(MediaFileTypes::openPanelNameFilter());
    if (!urls.isEmpty())
        importFiles(urls);
}

void AudioCapture::importFiles(const QList<QUrl>& urls)
{
    if (isRecording() || isProcessingFile()) {
        if (soundEnabled())
            m_feedback->playSound(EngineFeedback::Sound::Cancel);
        return;
    }
    QStringList files;
    // Unsupported entries are logged one by one and skipped; they do not stop the rest. Given two
    // recordings and a PDF, two paths go on and one log line is written.
    for (const QUrl& url : urls) {
        if (MediaFileTypes::isMediaUrl(url))
            files << QFileInfo(url.toLocalFile()).absoluteFilePath();
        else
            m_feedback->log(LogLevel::Warn, QStringLiteral("Import"), QStringLiteral("Формат файла не поддерживается"),
                url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString());
    }
    // The warning appears only when nothing usable is left of a non-empty list: a lone PDF
    // triggers it, a PDF beside a recording does not.
    if (files.isEmpty() && !urls.isEmpty()) {
        m_feedback->showWarning(EngineWarning::UnsupportedFile);
        return;
    }
    // Said before any conversion: the files could not be transcribed.
    if (!files.isEmpty() && refuseWithoutSpeechTools())
        return;
    // An empty `urls` also arrives here, with no warning and no tools check, and starts the queue
    // with an empty list.
    m_imports->start(files);
}

// ---- Delivery, forwarded with the recorder's remembered target ----

void AudioCapture::pasteToActiveApp(const QString& text)
{
    // The target is read from the recorder at delivery time, not when the text was produced. The
    // road's dictationReady signal and direct callers both take this path.
    m_delivery->deliver(m_recorder->pasteTarget(), text);
}

// ---- Playback, forwarded ----

void AudioCapture::preloadAudio(const QUuid& id)
{
    m_playback->preloadAudio(id);
}

void AudioCapture::toggleSyncedPlayback(const QUuid& id)
{
    m_playback->toggleSyncedPlayback(id);
}

void AudioCapture::seekSynced(double time, const QUuid& id)
{
    m_playback->seekSynced(time, id);
}

void AudioCapture::stopSyncedPlayback()
{
    m_playback->stopSyncedPlayback();
}

void AudioCapture::toggleAudioPlayback(const TranscriptionItem& item)
{
    // Only the item's id is used, so the audio is looked up by note and the rest of the passed
    // item does not matter.
    m_playback->toggleAudioPlayback(item.id);
}

// ---- The shell's update state, forwarded ----

const std::optional<UpdateInfo>& AudioCapture::updateInfo() const
{
    // The method returns a reference, so the "no service" answer needs an object that outlives the
    // call. This constant is created once and stays empty.
    static const std::optional<UpdateInfo> none;
    return m_updates ? m_updates->updateInfo() : none;
}

bool AudioCapture::isDownloadingUpdate() const
{
    return m_updates && m_updates->isDownloadingUpdate();
}

QString AudioCapture::updateProgressText() const
{
    // Without an update service the text is empty, in line with isDownloadingUpdate() being false.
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
    // Changes to the notes are not announced here: the store emits historyChanged and
    // historyCommitted, and the constructor's connections pass them on.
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
    // Static, like the store's function it calls, so it can be used without an engine.
    return NotesStore::normalizedWords(words, duration);
}

void AudioCapture::exportTranscription(const TranscriptionItem& item, const QString& format)
{
    m_notes->exportTranscription(item, format);
}

#pragma once

#include "dictation/EngineWarning.h"
#include "dictation/NoteList.h"
#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"
#include "dictation/UpdateInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class DeliverySystem;
class EngineActivity;
class EngineFeedback;
class FilePanels;
class ImportQueue;
class ModelStore;
class NoteAudio;
class NotePlayback;
class NotesStore;
class PlatformServices;
class Recorder;
class RecordingDevices;
class TextDelivery;
class Transcriber;
class TranscriptionRoad;
class UpdateService;
struct BoolPreference;
struct EngineFlags;

// What the engine reaches outside itself, passed in by whoever builds it. Each one left out stands in
// quietly: the log is still written, nothing is shown or played, no file panel opens, there is no update
// to offer, and the desktop is the test platform's, which only records (headless tests and benchmarks).
// The last three replace the engine's own: the sound system the recorder records from (the desktop's),
// where recordings and imports are transcribed (the engine's transcription road) and where playback finds
// a note's audio and its players (the notes store's files). Tests pass ones that record what they were
// asked (tests/support).
struct EngineLinks {
    EngineFeedback* feedback = nullptr;
    FilePanels* filePanels = nullptr;
    UpdateService* updates = nullptr;
    PlatformServices* platform = nullptr;
    RecordingDevices* recordingDevices = nullptr;
    Transcriber* transcriber = nullptr;
    NoteAudio* noteAudio = nullptr;
    // The model store whose chosen model the road runs; its changes are followed. Left out, the road asks
    // ModelStore::shared() at each run and the engine checks the tools only at start and at each use.
    ModelStore* models = nullptr;
};

// The engine: recording, chunked transcription, import, delivery, the notes store and its files,
// playback and export; it also publishes the shell's update state under the names views bind to. One
// instance per process, built by the application (shared()); views observe its properties and call its
// operations. Published state changes on the main thread only.
//
// A façade over parts that own their state: the recorder (Recorder), the transcription road
// (TranscriptionRoad) with the import queue (ImportQueue), the notes store (NotesStore), playback
// (NotePlayback) and delivery (TextDelivery). The engine keeps the preference flags and forwards the rest.
class AudioCapture : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isProcessingFile READ isProcessingFile NOTIFY isProcessingFileChanged)
    Q_PROPERTY(bool isDownloadingUpdate READ isDownloadingUpdate NOTIFY isDownloadingUpdateChanged)
    Q_PROPERTY(QString updateProgressText READ updateProgressText NOTIFY updateProgressTextChanged)
    Q_PROPERTY(double playheadTime READ playheadTime NOTIFY playheadTimeChanged)
    Q_PROPERTY(bool isPlayerPlaying READ isPlayerPlaying NOTIFY isPlayerPlayingChanged)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(bool autoPasteEnabled READ autoPasteEnabled WRITE setAutoPasteEnabled NOTIFY autoPasteEnabledChanged)
    Q_PROPERTY(bool copyTranscriptionEnabled READ copyTranscriptionEnabled WRITE setCopyTranscriptionEnabled NOTIFY
            copyTranscriptionEnabledChanged)
    Q_PROPERTY(bool analyticsEnabled READ analyticsEnabled WRITE setAnalyticsEnabled NOTIFY analyticsEnabledChanged)
    Q_PROPERTY(bool launchAtLoginEnabled READ launchAtLoginEnabled WRITE setLaunchAtLoginEnabled NOTIFY
            launchAtLoginEnabledChanged)
    Q_PROPERTY(bool autoOpenNoteEnabled READ autoOpenNoteEnabled WRITE setAutoOpenNoteEnabled NOTIFY
            autoOpenNoteEnabledChanged)

public:
    // The engine the application built.
    static AudioCapture& shared();
    // Called by the application once it has built its engine (nullptr when it goes).
    static void setShared(AudioCapture* engine);

    // A fresh engine over the preferences and the data folder. Tests make their own over temporary folders.
    explicit AudioCapture(EngineLinks links = {}, QObject* parent = nullptr);
    ~AudioCapture() override;

    // Where the engine reports what happened.
    EngineFeedback& feedback() const { return *m_feedback; }

    // ---- Published state ----
    bool isRecording() const;
    bool isProcessingFile() const;
    const std::optional<UpdateInfo>& updateInfo() const;
    bool isDownloadingUpdate() const;
    QString updateProgressText() const;
    std::optional<QUuid> playingItemId() const;
    double playheadTime() const;
    bool isPlayerPlaying() const;
    // What keeps the chosen model from running (its tool or model file missing, or no model chosen);
    // nullopt when a dictation can be transcribed. Checked at start, when the model store or the resources
    // folder setting changes, at each dictation or import, and by checkSpeechTools().
    const std::optional<EngineNotice>& speechToolsWarning() const { return m_speechToolsWarning; }
    // Looks at the chosen model's tool and model file again (a few file lookups) and publishes the answer.
    void checkSpeechTools();
    const NoteList& history() const;
    // One more at every assignment of the history (also an edit of a note's text): the dashboard's
    // figures tell an edited history from the one they were computed from without reading every text.
    quint64 historyRevision() const;

    // ---- Preference flags: every assignment publishes and writes its key ----
    bool soundEnabled() const;
    void setSoundEnabled(bool on);
    bool autoPasteEnabled() const;
    void setAutoPasteEnabled(bool on);
    bool copyTranscriptionEnabled() const;
    void setCopyTranscriptionEnabled(bool on);
    bool analyticsEnabled() const;
    void setAnalyticsEnabled(bool on);
    bool launchAtLoginEnabled() const;
    void setLaunchAtLoginEnabled(bool on);
    bool autoOpenNoteEnabled() const;
    void setAutoOpenNoteEnabled(bool on);

    // ---- Notes store ----
    QUuid addNote(const QString& text);
    void markAsRead(const QUuid& id);
    void appendTextToNote(const QUuid& id, const QString& text);
    void replaceNoteText(const QUuid& id, const QString& text);
    // `location` and `length` count UTF-16 units of the note's text; location -1 is "not found".
    void replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText);
    void deleteItem(qsizetype index);
    void clearAllHistory();
    // The history assignment: publishes, then (unless a load runs) saves and announces historyCommitted().
    void setHistory(const QList<TranscriptionItem>& items);
    // Writes "history.json" now (used at quit and by tests; saves are otherwise queued).
    void flushHistory();

    // ---- Note audio and timing files ----
    std::optional<QString> audioFileURL(const QUuid& id) const;
    std::optional<QString> timingsFileURL(const QUuid& id) const;
    void saveAudioForNote(const QUuid& id, const QString& sourcePath);
    void saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration);
    bool hasAudioFile(const QUuid& id) const;
    bool hasAudioFile(const TranscriptionItem& item) const { return hasAudioFile(item.id); }
    void deleteAudioFile(const QUuid& id);
    static QList<TimedWord> normalizedWords(const QList<TimedWord>& words, double duration);

    // ---- Export ----
    // `format`: "txt", "md", "csv", "json", "srt" or "vtt". Shows a save panel and writes the file.
    void exportTranscription(const TranscriptionItem& item, const QString& format);

    // ---- Recording ----
    void toggleRecording();
    void startRecording(std::function<bool()> whileHeld = {});
    void stopRecording();
    void cancelRecording();

    // ---- Chunked transcription ----
    // Transcribes a WAV (or, for an import, any media file) chunk by chunk and stores the note. Runs on
    // the calling (worker) thread and returns when done; `completion` runs on the main thread.
    void processLongFileInChunks(
        const QString& filePath, bool isFileImport, double audioDurationSec, std::function<void()> completion = {});

    // ---- Import ----
    void importAndTranscribeFile();
    void importFiles(const QList<QUrl>& urls);

    // ---- Delivery into the focused application ----
    void pasteToActiveApp(const QString& text);

    // ---- Playback ----
    void preloadAudio(const QUuid& id);
    void toggleSyncedPlayback(const QUuid& id);
    void seekSynced(double time, const QUuid& id);
    void stopSyncedPlayback();
    void toggleAudioPlayback(const TranscriptionItem& item);

    // ---- Update check and download, kept by the shell ----
    void checkUpdates(bool force = false);
    void downloadAndInstallUpdate();
    void cancelUpdateDownload();

    // The engine's parts, for the shell's wiring and for tests.
    NotesStore& notes() { return *m_notes; }
    Recorder& recorder() { return *m_recorder; }
    TranscriptionRoad& transcription() { return *m_road; }
    ImportQueue& imports() { return *m_imports; }
    NotePlayback& playback() { return *m_playback; }
    TextDelivery& delivery() { return *m_delivery; }

Q_SIGNALS:
    void isRecordingChanged();
    void isProcessingFileChanged();
    void updateInfoChanged();
    void isDownloadingUpdateChanged();
    void updateProgressTextChanged();
    void playingItemIdChanged();
    void playheadTimeChanged();
    void isPlayerPlayingChanged();
    void speechToolsWarningChanged();
    void historyChanged();
    // After historyChanged, for every change of the history except the load at creation (the
    // dashboard's figures follow it).
    void historyCommitted();
    void soundEnabledChanged();
    void autoPasteEnabledChanged();
    void copyTranscriptionEnabledChanged();
    void analyticsEnabledChanged();
    void launchAtLoginEnabledChanged();
    void autoOpenNoteEnabledChanged();

private:
    // Tests reach the activity's setters through this (tests/support).
    friend struct AudioCaptureTestAccess;

    void readPreferences();
    // True, with the capsule's warning shown, when the chosen model cannot run: a dictation or an import
    // would be thrown away at its end.
    bool refuseWithoutSpeechTools();
    void assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const BoolPreference& key);

    EngineFeedback* m_feedback;
    FilePanels* m_filePanels;
    UpdateService* m_updates;
    // The test platform, when none was passed in.
    std::unique_ptr<PlatformServices> m_ownPlatform;
    PlatformServices* m_platform;
    std::shared_ptr<DeliverySystem> m_desktop;

    std::unique_ptr<EngineFlags> m_flags;
    std::unique_ptr<EngineActivity> m_activity;
    std::optional<EngineNotice> m_speechToolsWarning;

    // The parts, each built over what it needs; destroyed in reverse: the queue and the recorder, which
    // hand work to the road, go before it, and the road waits for its runs before the notes go.
    std::unique_ptr<NotesStore> m_notes;
    std::unique_ptr<NoteAudio> m_storedAudio;
    std::unique_ptr<TranscriptionRoad> m_road;
    // The road, unless the links named another.
    Transcriber* m_transcriber = nullptr;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<ImportQueue> m_imports;
    std::unique_ptr<NotePlayback> m_playback;
    std::unique_ptr<TextDelivery> m_delivery;
};

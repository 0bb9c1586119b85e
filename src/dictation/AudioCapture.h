#pragma once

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

class EngineFeedback;
class FilePanels;
class QAudioFormat;
class UpdateService;
struct BoolPreference;
struct RecordingState;
struct TranscriptionState;
struct ImportState;
struct DeliveryState;
struct PlaybackState;
class NotesStore;

// What the engine reaches above itself, passed in by whoever builds it. Each one left out stands in
// quietly: the log is still written, nothing is shown or played, no file panel opens, and there is no
// update to offer (headless tests and benchmarks).
struct EngineLinks {
    EngineFeedback* feedback = nullptr;
    FilePanels* filePanels = nullptr;
    UpdateService* updates = nullptr;
};

// The engine: recording, chunked transcription, import, delivery, the notes store and its files,
// playback and export; it also publishes the shell's update state under the names views bind to. One
// instance per process, built by the application (shared()); views observe its properties and call its
// operations. Published state changes on the main thread only.
//
// Each area keeps its private state in a struct of its own (RecordingState, …), defined in that area's
// header and implemented in AudioCapture<Area>.cpp.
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
    bool isRecording() const { return m_isRecording; }
    bool isProcessingFile() const { return m_isProcessingFile; }
    const std::optional<UpdateInfo>& updateInfo() const;
    bool isDownloadingUpdate() const;
    QString updateProgressText() const;
    std::optional<QUuid> playingItemId() const { return m_playingItemId; }
    double playheadTime() const { return m_playheadTime; }
    bool isPlayerPlaying() const { return m_isPlayerPlaying; }
    const NoteList& history() const;
    // One more at every assignment of the history (also an edit of a note's text): the dashboard's
    // figures tell an edited history from the one they were computed from without reading every text.
    quint64 historyRevision() const;

    // ---- Preference flags: every assignment publishes and writes its key ----
    bool soundEnabled() const { return m_soundEnabled; }
    void setSoundEnabled(bool on);
    bool autoPasteEnabled() const { return m_autoPasteEnabled; }
    void setAutoPasteEnabled(bool on);
    bool copyTranscriptionEnabled() const { return m_copyTranscriptionEnabled; }
    void setCopyTranscriptionEnabled(bool on);
    bool analyticsEnabled() const { return m_analyticsEnabled; }
    void setAnalyticsEnabled(bool on);
    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    void setLaunchAtLoginEnabled(bool on);
    bool autoOpenNoteEnabled() const { return m_autoOpenNoteEnabled; }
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

    RecordingState& recordingState() { return *m_recording; }
    TranscriptionState& transcriptionState() { return *m_transcription; }
    ImportState& importState() { return *m_import; }
    DeliveryState& deliveryState() { return *m_delivery; }
    PlaybackState& playbackState() { return *m_playback; }

Q_SIGNALS:
    void isRecordingChanged();
    void isProcessingFileChanged();
    void updateInfoChanged();
    void isDownloadingUpdateChanged();
    void updateProgressTextChanged();
    void playingItemIdChanged();
    void playheadTimeChanged();
    void isPlayerPlayingChanged();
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
    // The steps of the areas, in their own files, publish through this (AudioCaptureAreas.h); tests
    // reach the setters through the other (tests/support).
    friend struct AudioCaptureAreas;
    friend struct AudioCaptureTestAccess;

    // Setters of published state (main thread only).
    void setIsRecording(bool v);
    void setIsProcessingFile(bool v);
    void setPlayingItemId(const std::optional<QUuid>& v);
    void setPlayheadTime(double v);
    void setIsPlayerPlaying(bool v);

    void readPreferences();
    void assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const BoolPreference& key);
    // Set up by the recording area at its first start: the observer of the microphone's disconnection.
    void setUpRecordingObservers();
    // The recording area's private steps.
    void teardownCaptureSession();
    void removeEscMonitor();
    void updateMetering();
    void handleDeviceDisconnected(const QString& uid, const QString& name);
    // One captured block, on the capture thread: converted, metered and appended to the recording file.
    static void captureOutput(RecordingState& state, const char* data, qint64 bytes, const QAudioFormat& format);

    EngineFeedback* m_feedback;
    FilePanels* m_filePanels;
    UpdateService* m_updates;

    std::unique_ptr<RecordingState> m_recording;
    std::unique_ptr<TranscriptionState> m_transcription;
    std::unique_ptr<ImportState> m_import;
    std::unique_ptr<DeliveryState> m_delivery;
    std::unique_ptr<PlaybackState> m_playback;

    bool m_isRecording = false;
    bool m_isProcessingFile = false;
    std::optional<QUuid> m_playingItemId;
    double m_playheadTime = 0;
    bool m_isPlayerPlaying = false;

    bool m_soundEnabled = true;
    bool m_autoPasteEnabled = true;
    bool m_copyTranscriptionEnabled = false;
    bool m_analyticsEnabled = true;
    bool m_launchAtLoginEnabled = false;
    bool m_autoOpenNoteEnabled = true;

    QString m_tempAudioURL;

    // The parts. Declared last: built after the state above, destroyed first.
    std::unique_ptr<NotesStore> m_notes;
};

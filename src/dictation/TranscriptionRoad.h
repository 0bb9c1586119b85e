#pragma once

#include "dictation/EngineFeedback.h"
#include "dictation/MediaConverter.h"
#include "dictation/SpeechTools.h"
#include "dictation/Transcriber.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

class EngineActivity;
class ModelStore;
class NotesStore;
struct EngineFlags;

// The transcription road: a recording or an imported file, chunk by chunk through the speech tools, into
// a note in the notes store, then delivered, copied or announced. Runs on the caller's worker thread; the
// finishing step runs on the main thread. Keeps the runs in progress, so that quitting can end them.
class TranscriptionRoad : public QObject, public Transcriber {
    Q_OBJECT
public:
    struct Links {
        EngineFeedback& feedback;
        const EngineFlags& flags;
        EngineActivity& activity;
        NotesStore& notes;
        ModelStore* models = nullptr;
    };
    // `models` is the store whose chosen model the tools run (ModelStore::shared() when null).
    explicit TranscriptionRoad(Links links, QObject* parent = nullptr);
    // Ends a running tool and waits for the runs, like quitting does.
    ~TranscriptionRoad() override;

    // Transcribes a WAV (or, for an import, any media file) chunk by chunk and stores the note. Runs on
    // the calling (worker) thread and returns when done; `completion` runs on the main thread (without
    // one, the end of the run clears the engine's isProcessingFile).
    void processLongFileInChunks(
        const QString& filePath, bool isFileImport, double audioDurationSec, std::function<void()> completion = {});

    // Transcriber: a recording, or an imported file.
    void transcribeRecording(const QString& path, double durationSec) override;
    void transcribeImport(const QString& path, std::function<void()> completion) override;
    bool isShuttingDown() const override;
    std::optional<EngineNotice> missingTools() override;

    SpeechTools& tools() { return m_tools; }
    // Turns an imported file into the working WAV (32-bit float, 16000 Hz, mono). The media converter
    // unless a test puts another here.
    std::function<Conversion(const QString& inputPath, const QString& outputPath)> convertToWorkingWav;

    // Kills a running tool, refuses new runs and waits until the runs in progress have returned. Called
    // at application quit and when the engine goes; safe to call twice.
    void shutdown() override;

Q_SIGNALS:
    // A dictation's text for the focused application (main thread; only when auto-paste is on).
    void dictationReady(const QString& text);

private:
    struct FinishedRun;
    // A run registers itself; false once shutting down (the run must then do nothing).
    bool beginRun();
    void endRun();
    void finishRun(const FinishedRun& run);
    void endRunState(const std::function<void()>& completion);
    void playSound(EngineFeedback::Sound sound);

    EngineFeedback& m_feedback;
    const EngineFlags& m_flags;
    EngineActivity& m_activity;
    NotesStore& m_notes;
    SpeechTools m_tools;

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_runs = 0;
    bool m_shuttingDown = false;
    QMetaObject::Connection m_quitConnection;
};

#pragma once

#include "dictation/MediaConverter.h"
#include "dictation/SpeechTools.h"

#include <QMetaObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

// The engine's private state for the chunked transcription: the speech tools (with the running tool
// process), the import's converter, and the runs in progress, so that quitting can end them cleanly.
struct TranscriptionState {
    TranscriptionState();
    // Ends a running tool and waits for the runs, like quitting does.
    ~TranscriptionState();
    TranscriptionState(const TranscriptionState&) = delete;
    TranscriptionState& operator=(const TranscriptionState&) = delete;

    SpeechTools tools;

    // Turns an imported file into the working WAV (32-bit float, 16000 Hz, mono). Set by the import
    // area; while unset, every import ends with "Не удалось извлечь аудио".
    std::function<Conversion(const QString& inputPath, const QString& outputPath)> convertToWorkingWav;

    // A run registers itself; false once shutting down (the run must then do nothing).
    bool beginRun();
    void endRun();
    bool isShuttingDown() const;
    // Kills a running tool, refuses new runs and waits until the runs in progress have returned. Called
    // at application quit; safe to call twice.
    void shutdown();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_runs = 0;
    bool m_shuttingDown = false;
    QMetaObject::Connection m_quitConnection;
};

#pragma once

#include "dictation/EngineWarning.h"

#include <QString>
#include <functional>
#include <optional>

// Where finished recordings and imported files go to be transcribed. Called on worker threads. The
// engine's own is its TranscriptionRoad; tests pass one that records what it was asked
// (tests/support/RecordingTranscriber.h).
class Transcriber {
public:
    virtual ~Transcriber() = default;

    // A finished recording of `durationSec` seconds; returns when done.
    virtual void transcribeRecording(const QString& path, double durationSec) = 0;
    // One imported file; `completion` must be called once, on any thread, when the file is done.
    virtual void transcribeImport(const QString& path, std::function<void()> completion) = 0;
    // What keeps the chosen model from running now (its tool or model file missing), as the capsule
    // names it; nullopt when a run could start. A few file lookups at most. Main thread.
    virtual std::optional<EngineNotice> missingTools() { return std::nullopt; }
    // True once the application is quitting: a conversion in progress for an import should end.
    virtual bool isShuttingDown() const { return false; }
    // Ends the work in progress soon and takes no more. The engine calls it before it waits for the
    // hand-overs still calling in and lets its parts go.
    virtual void shutdown() { }
};

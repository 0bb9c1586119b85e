#pragma once

#include "dictation/ConversionCancel.h"

#include <QString>
#include <functional>
#include <memory>

class QThread;

// The engine's private state for the import queue and the running converter.
struct ImportState {
    ImportState();
    ~ImportState();
    ImportState(const ImportState&) = delete;
    ImportState& operator=(const ImportState&) = delete;

    // Transcribes one imported file on the queue's worker thread; `completion` must be called once, on
    // any thread, when the file is done. Unset: the engine's processLongFileInChunks as a file import.
    // Tests set it to watch the queue without the speech tools.
    std::function<void(const QString& filePath, std::function<void()> completion)> transcribeFile;

    // The thread of the file being transcribed; joined before the next file starts.
    QThread* worker = nullptr;
    // Ends a running conversion when the engine goes away or the application quits.
    std::shared_ptr<ConversionCancel> cancel = std::make_shared<ConversionCancel>();
    bool quitObserved = false;

    // Joins a worker that has finished its file (it only has to return).
    void reapWorker();
    // Asks a running conversion to end and waits for the worker, at most `waitMs`.
    void stopWorker(unsigned long waitMs);
};

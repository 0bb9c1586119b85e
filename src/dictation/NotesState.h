#pragma once

#include "common/SerialQueue.h"
#include "dictation/TranscriptionItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

// The notes store's private state: "history.json" is written from snapshots on a serial writer queue, so a
// change costs the main thread only a copy of the list. Saves that pile up while one is written collapse
// into the newest; the order of saves is kept.
struct NotesState {
    std::mutex mutex;
    // Guarded by `mutex`.
    std::optional<QList<TranscriptionItem>> pending;
    QString pendingPath;
    bool writeScheduled = false;
    // Run on the writer queue once a snapshot has been written (the migration's preference removal).
    std::vector<std::function<void()>> afterWrite;
    // A "history.json" that could not be read at load, to be set aside before it is first overwritten.
    bool setAsideUnreadable = false;

    // Declared last: destroyed (and drained) first, while the fields its tasks use still exist.
    SerialQueue writer { QStringLiteral("com.brimvel.history") };
};

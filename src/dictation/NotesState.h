#pragma once

#include "common/SerialQueue.h"
#include "dictation/TranscriptionItem.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <mutex>
#include <optional>

// The notes store's private state: "history.json" is written from snapshots on a serial writer queue, so a
// change costs the main thread only a copy of the list. Saves that pile up while one is written collapse
// into the newest; the order of saves is kept. A snapshot whose write failed stays pending until a write
// succeeds, and so do the steps waiting for it (removing a deleted note's files, the migration's clean-up).
struct NotesState {
    std::mutex mutex;
    // Guarded by `mutex`.
    std::optional<QList<TranscriptionItem>> pending;
    QString pendingPath;
    bool writeScheduled = false;
    // Run on the writer queue once a snapshot has been written (a deleted note's files, the migration's
    // preference removal).
    std::vector<std::function<void()>> afterWrite;
    // A "history.json" that could not be read at load, to be set aside before it is first overwritten.
    bool setAsideUnreadable = false;
    // The last write failed (and was logged); cleared by the next write that succeeds.
    bool failing = false;
    // The "Audio" folder, synced before each write so that the note files a snapshot names are durable first.
    QString audioFolder;

    // Main thread. A failed write keeps its snapshot as pending and is tried again when this fires (and
    // at quit), not only at the next change; the wait doubles from the first retry up to the last.
    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLongestRetryMs = 60000;
    QTimer retryTimer;
    int retryDelayMs = kFirstRetryMs;

    // Declared last: destroyed (and drained) first, while the fields its tasks use still exist.
    SerialQueue writer { QStringLiteral("com.brimvel.history") };
};

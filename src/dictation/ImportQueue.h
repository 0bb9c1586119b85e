#pragma once

#include "dictation/ConversionCancel.h"

#include <QObject>
#include <QStringList>
#include <memory>

class EngineActivity;
class EngineFeedback;
class QThread;
class Transcriber;

// The import queue: the chosen files, one after another, each converted and transcribed on a worker
// thread of its own (joined before the next file starts). Lives on the main thread; a quit asks a running
// conversion to end and waits for the worker a while.
class ImportQueue : public QObject {
    Q_OBJECT
public:
    struct Links {
        EngineFeedback& feedback;
        EngineActivity& activity;
        Transcriber& transcriber;
    };
    explicit ImportQueue(Links links, QObject* parent = nullptr);
    // Ends a running conversion and waits for the worker a while.
    ~ImportQueue() override;

    // Queues media files (absolute paths); the caller has checked that the engine is idle.
    void start(const QStringList& files);

    // Ends a running conversion when the engine goes away or the application quits; shared with the
    // worker, which converts under it.
    const std::shared_ptr<ConversionCancel>& cancel() const { return m_cancel; }

private:
    void processNext(const QStringList& files, qsizetype index);
    void startFile(const QStringList& files, qsizetype index);
    // Joins a worker that has finished its file (it only has to return).
    void reapWorker();
    // Asks a running conversion to end and waits for the worker, at most `waitMs`.
    void stopWorker(unsigned long waitMs);

    EngineFeedback& m_feedback;
    EngineActivity& m_activity;
    Transcriber& m_transcriber;
    // The thread of the file being transcribed.
    QThread* m_worker = nullptr;
    std::shared_ptr<ConversionCancel> m_cancel = std::make_shared<ConversionCancel>();
    bool m_quitObserved = false;
};

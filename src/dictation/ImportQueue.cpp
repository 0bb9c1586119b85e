#include "dictation/ImportQueue.h"

#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "dictation/EngineFeedback.h"
#include "dictation/EngineState.h"
#include "dictation/MediaConverter.h"
#include "dictation/Transcriber.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// How long a quit waits for the worker after asking its conversion to end.
constexpr unsigned long quitWaitMs = 10000;
} // namespace

ImportQueue::ImportQueue(Links links, QObject* parent)
    : QObject(parent)
    , m_feedback(links.feedback)
    , m_activity(links.activity)
    , m_transcriber(links.transcriber)
{
}

ImportQueue::~ImportQueue()
{
    stopWorker(quitWaitMs);
}

void ImportQueue::reapWorker()
{
    if (!m_worker)
        return;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void ImportQueue::stopWorker(unsigned long waitMs)
{
    m_cancel->cancel();
    if (!m_worker)
        return;
    if (m_worker->wait(waitMs)) {
        delete m_worker;
    } else {
        // Deleting a running thread would abort the process; at quit it ends with the process.
        AppLogger::shared().warn(QStringLiteral("Import"), QStringLiteral("Импорт не завершился при выходе"));
    }
    m_worker = nullptr;
}

void ImportQueue::start(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (!m_quitObserved) {
        m_quitObserved = true;
        // The transcription's own quit handling runs first and waits for the run in progress: the
        // conversion must see that and end, or the quit waits for the whole file.
        Transcriber* transcriber = &m_transcriber;
        m_cancel->setAlsoWhen([transcriber] { return transcriber->isShuttingDown(); });
        if (QCoreApplication* app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, [this] {
                MediaConverter::cancelAll();
                stopWorker(quitWaitMs);
            });
        }
    }
    // Set here and now, not in a queued block: a dictation or a second import asked for before the
    // queue's first step runs must already see the engine busy.
    m_activity.setProcessingFile(true);
    m_feedback.showProcessing(0);
    MainThread::post(this, [this, files] { processNext(files, 0); });
}

void ImportQueue::startFile(const QStringList& files, qsizetype index)
{
    // The completion may come from any thread; the next step always runs on the main thread, and not at
    // all once the queue is gone (it waits for its worker before it goes).
    ImportQueue* queue = this;
    auto completion = [queue, files, index] {
        MainThread::post(queue, [queue, files, index] { queue->processNext(files, index + 1); });
    };
    const QString path = files.at(index);
    auto cancel = m_cancel;
    Transcriber* transcriber = &m_transcriber;
    m_worker = QThread::create([path, cancel, transcriber, completion] {
        if (cancel->isCancelled())
            return;
        MediaConverter::CancelScope scope(cancel);
        transcriber->transcribeImport(path, completion);
    });
    m_worker->setObjectName(QStringLiteral("Import"));
    m_worker->start(QThread::LowPriority);
}

void ImportQueue::processNext(const QStringList& files, qsizetype index)
{
    reapWorker();
    if (m_cancel->isCancelled())
        return;
    if (index < files.size()) {
        m_activity.setProcessingFile(true);
        m_feedback.showProcessing(0);
        startFile(files, index);
    } else {
        m_activity.setProcessingFile(false);
        m_feedback.scheduleHide(0.8);
    }
}

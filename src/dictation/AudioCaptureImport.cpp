#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "dictation/AudioCapture.h"
#include "dictation/AudioCaptureAreas.h"
#include "dictation/EngineFeedback.h"
#include "dictation/FilePanels.h"
#include "dictation/ImportState.h"
#include "dictation/MediaConverter.h"
#include "dictation/MediaFileTypes.h"
#include "dictation/TranscriptionState.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

// How long a quit waits for the worker after asking its conversion to end.
constexpr unsigned long quitWaitMs = 10000;

void processNextInQueue(AudioCapture* engine, const QStringList& files, qsizetype index);

void refuseWhenBusy(AudioCapture& engine)
{
    if (engine.soundEnabled())
        engine.feedback().playSound(EngineFeedback::Sound::Cancel);
}

void startFile(AudioCapture* engine, const QStringList& files, qsizetype index)
{
    ImportState& state = engine->importState();
    // The completion may come from any thread; the next step always runs on the main thread, and not at
    // all once the engine is gone.
    auto completion = [engine, files, index] {
        MainThread::post(engine, [engine, files, index] { processNextInQueue(engine, files, index + 1); });
    };
    const QString path = files.at(index);
    auto cancel = state.cancel;
    auto hook = state.transcribeFile;
    state.worker = QThread::create([engine, path, cancel, hook, completion] {
        if (cancel->isCancelled())
            return;
        MediaConverter::CancelScope scope(cancel);
        if (hook)
            hook(path, completion);
        else
            engine->processLongFileInChunks(path, true, 0, completion);
    });
    state.worker->setObjectName(QStringLiteral("Import"));
    state.worker->start(QThread::LowPriority);
}

void processNextInQueue(AudioCapture* engine, const QStringList& files, qsizetype index)
{
    ImportState& state = engine->importState();
    state.reapWorker();
    if (state.cancel->isCancelled())
        return;
    if (index < files.size()) {
        AudioCaptureAreas::setIsProcessingFile(*engine, true);
        engine->feedback().showProcessing(0);
        startFile(engine, files, index);
    } else {
        AudioCaptureAreas::setIsProcessingFile(*engine, false);
        engine->feedback().scheduleHide(0.8);
    }
}

} // namespace

ImportState::ImportState() = default;

ImportState::~ImportState()
{
    stopWorker(quitWaitMs);
}

void ImportState::reapWorker()
{
    if (!worker)
        return;
    worker->wait();
    delete worker;
    worker = nullptr;
}

void ImportState::stopWorker(unsigned long waitMs)
{
    cancel->cancel();
    if (!worker)
        return;
    if (worker->wait(waitMs)) {
        delete worker;
    } else {
        // Deleting a running thread would abort the process; at quit it ends with the process.
        AppLogger::shared().warn(QStringLiteral("Import"), QStringLiteral("Импорт не завершился при выходе"));
    }
    worker = nullptr;
}

void AudioCapture::importAndTranscribeFile()
{
    if (isRecording() || isProcessingFile()) {
        refuseWhenBusy(*this);
        return;
    }
    const QList<QUrl> urls = m_filePanels->chooseMediaFiles(MediaFileTypes::openPanelNameFilter());
    if (!urls.isEmpty())
        importFiles(urls);
}

void AudioCapture::importFiles(const QList<QUrl>& urls)
{
    if (isRecording() || isProcessingFile()) {
        refuseWhenBusy(*this);
        return;
    }
    QStringList files;
    for (const QUrl& url : urls) {
        if (MediaFileTypes::isMediaUrl(url))
            files << QFileInfo(url.toLocalFile()).absoluteFilePath();
        else
            m_feedback->log(LogLevel::Warn, QStringLiteral("Import"), QStringLiteral("Формат файла не поддерживается"),
                url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString());
    }
    if (files.isEmpty()) {
        if (!urls.isEmpty())
            m_feedback->showWarning(EngineWarning::UnsupportedFile);
        return;
    }

    ImportState& state = importState();
    TranscriptionState& transcription = transcriptionState();
    if (!transcription.convertToWorkingWav)
        transcription.convertToWorkingWav = &MediaConverter::convertToWorkingWav;
    if (!state.quitObserved) {
        state.quitObserved = true;
        // The transcription's own quit handling runs first and waits for the run in progress: the
        // conversion must see that and end, or the quit waits for the whole file.
        state.cancel->setAlsoWhen([this] { return transcriptionState().isShuttingDown(); });
        if (QCoreApplication* app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, [this] {
                MediaConverter::cancelAll();
                importState().stopWorker(quitWaitMs);
            });
        }
    }
    // Set here and now, not in a queued block: a dictation or a second import asked for before the
    // queue's first step runs must already see the engine busy.
    setIsProcessingFile(true);
    m_feedback->showProcessing(0);
    MainThread::post(this, [this, files] { processNextInQueue(this, files, 0); });
}

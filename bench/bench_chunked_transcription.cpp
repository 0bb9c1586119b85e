// Ten minutes of dictation through the chunked transcription with a speech tool that answers at once.
// Prints the pipeline's own time (everything but the tool) and its peak memory above the idle process.
#include "BenchMemory.h"
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "dictation/TranscriptionRoad.h"
#include "dictation/WavFile.h"
#include "support/AudioCaptureTestAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
using BenchMemory::resetPeak;
using BenchMemory::statusKB;

// Writes a 440 Hz sine at a fifth of full scale, 16,000 samples for each second. Working in
// one-second blocks keeps the memory small however long the file is, and s * 16000 + k carries the
// phase on, so there is no jump between blocks. Returns false if the file cannot be opened or a
// block cannot be written.
bool writeTone(const QString& path, int seconds)
{
    WavWriter w;
    if (!w.open(path))
        return false;
    std::vector<float> block(16000);
    for (int s = 0; s < seconds; ++s) {
        for (int k = 0; k < 16000; ++k)
            block[size_t(k)] = float(0.2 * std::sin(2 * M_PI * 440 * (s * 16000 + k) / 16000.0));
        if (!w.write(block.data(), 16000))
            return false;
    }
    return true;
}
} // namespace

// Redirects the folders and the speech tool through the environment, and does so before the engine
// is created so that it starts with these values. It then times one short warm-up and five full
// recordings.
int main(int argc, char* argv[])
{
    // Private folders, never the real home.
    QTemporaryDir root;
    // The private temporary folder lives in the runtime folder, a RAM file system on a desktop session.
    QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/brimvel-bench-XXXXXX")
                                                                    : root.filePath(QStringLiteral("run-XXXXXX")));
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString dir
            = qstrcmp(var, "XDG_RUNTIME_DIR") == 0 ? runtime.path() : root.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    const QString resources = root.filePath(QStringLiteral("resources"));
    QDir().mkpath(resources);
    {
        QFile tool(resources + QStringLiteral("/transcribe-cli"));
        tool.open(QIODevice::WriteOnly);
        tool.write("#!/bin/sh\necho '[0.10 -> 0.50] p=0.9 \xe2\x96\x81\xd1\x81\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe'\n"
                   "echo 'text: \xd0\xa1\xd0\xbb\xd0\xbe\xd0\xb2\xd0\xbe.'\n");
        // Closing writes out the buffered script and releases the file; Linux refuses to run a
        // file that is still open for writing.
        tool.close();
        tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // An empty file is enough, because the script above never reads a model.
        QFile model(resources + QStringLiteral("/gigaam.gguf"));
        model.open(QIODevice::WriteOnly);
    }
    qputenv("BRIMVEL_RESOURCES_DIR", resources.toLocal8Bit());
    qputenv("BRIMVEL_SERVER_URL", "");

    QCoreApplication app(argc, argv);
    constexpr int kSeconds = 600;
    const QString recording = root.filePath(QStringLiteral("recording.wav"));
    if (!writeTone(recording, kSeconds)) {
        std::fprintf(stderr, "cannot write the recording\n");
        return 1;
    }
    AudioCapture engine;
    engine.setSoundEnabled(false);
    engine.setAutoPasteEnabled(false);
    // Rounds up to whole 25-second chunks: 600 seconds give 624 / 25 = 24. The value is used in
    // the printed heading alone.
    const int chunks = (kSeconds + 24) / 25;

    std::printf("ten minutes of audio (%d chunks); the time spent waiting for the tool is taken out\n", chunks);
    const QString warmUp = root.filePath(QStringLiteral("warm-up.wav"));
    writeTone(warmUp, 1);
    for (int run = 0; run <= 5; ++run) {
        // Run 0 is a one-second dictation: the first run of a process also pays for one-time set-up
        // (the log and history writer threads, the tool output pattern, the audio file library).
        const QString& input = run == 0 ? warmUp : recording;
        const int seconds = run == 0 ? 1 : kSeconds;
        // Handles what the previous run left queued, so that it is not charged to the next one.
        QCoreApplication::processEvents();
        // The peak starts again from the present size and the idle size is read next, so their
        // later difference is the growth of this run.
        resetPeak();
        const long idleKB = statusKB("VmRSS:");
        // Set before the worker starts; otherwise the loop below could find the flag clear and end
        // before any work was done.
        AudioCaptureTestAccess::setIsProcessingFile(engine, true);
        // The tool's time adds up over the life of the engine, so a run's share is the difference
        // from this reading.
        const qint64 toolBefore = engine.transcription().tools().toolTimeNs();
        QElapsedTimer timer;
        timer.start();
        std::atomic<qint64> workerDoneNs { 0 };
        // The worker uses this pass's locals by reference, which is why it is joined before the
        // pass ends.
        std::thread worker([&] {
            engine.processLongFileInChunks(input, false, seconds);
            workerDoneNs = timer.nsecsElapsed();
        });
        // The run counts as finished when the engine clears its flag, not when the worker returns,
        // so the total takes in the finishing step. A total of 250 ms with the worker done at 200
        // ms shows 50 ms for that step.
        while (engine.isProcessingFile()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const double totalMs = double(timer.nsecsElapsed()) / 1e6;
        worker.join();
        // Read after the join, so that the worker's whole life falls inside the peak.
        const long peakKB = statusKB("VmHWM:");
        const double toolInRunMs = double(engine.transcription().tools().toolTimeNs() - toolBefore) / 1e6;
        if (run == 0)
            std::printf("warm-up (one second): ");
        else
            std::printf("run %d: ", run);
        std::printf("total %.1f ms (chunks %.1f ms, finishing step %.1f ms), pipeline without the tool %.1f ms, "
                    "peak memory +%.2f MB over idle (%.1f MB)\n",
            totalMs, double(workerDoneNs) / 1e6, totalMs - double(workerDoneNs) / 1e6, totalMs - toolInRunMs,
            double(peakKB - idleKB) / 1024.0, double(idleKB) / 1024.0);
    }
    std::printf("goal: pipeline under 300 ms, peak at most one chunk (1.6 MB of samples) over idle\n");
    return 0;
}

// Recording start-up and metering costs on a real sound server. Run it under the test services:
//   tests/support/with-services pulse -- build/bench/bench_recording
// It adds two microphones fed in real time: a remapped monitor of the null sink with a tone played into it
// (a timer-driven source with adjustable latency, like a sound card) and a pipe source (which hands over
// audio in 128 ms pieces), and also measures the server's sine source (fixed 2 s latency).
#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelPresenter.h"
#include "common/AppLogger.h"
#include "dictation/AudioCapture.h"
#include "dictation/Recorder.h"
#include "dictation/RecordingMeter.h"
#include "dictation/Transcriber.h"
#include "support/AudioCaptureTestAccess.h"
#include "support/PulseTools.h"
#include "support/TestRecordingDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <malloc.h>

namespace {

// The anonymous part of the resident size (heap, stacks): the mapped libraries' pages come and go with
// the machine's other work and would hide a slow growth.
long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLong();
    return -1;
}

// What the allocator hands out, over all its arenas: unlike the resident size, it does not move when
// freed memory is touched again or given back.
qint64 heapInUseKiB()
{
    return qint64(mallinfo2().uordblks / 1024);
}

void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Recordings go nowhere: the figures are the capture's, and a list of them would grow the heap being
// measured.
class NoTranscriber : public Transcriber {
public:
    void transcribeRecording(const QString&, double) override { }
    void transcribeImport(const QString&, std::function<void()> completion) override { completion(); }
};

struct Figures {
    double median = 0, worst = 0, startMedian = 0, startFirst = 0, first = 0, p90 = 0;
    int missed = 0;
};

Figures firstBuffer(AudioCapture& engine, TestRecordingDevices& devices, const QString& uid, int runs)
{
    devices.device = MicrophoneDevice { uid, uid, {}, {} };
    std::atomic<qint64> arrived { -1 };
    QElapsedTimer clock;
    devices.onFirstBlock = [&] { arrived = clock.nsecsElapsed(); };
    QList<double> ms, startMs;
    Figures f;
    for (int i = 0; i < runs; ++i) {
        arrived = -1;
        clock.start();
        engine.toggleRecording();
        startMs.append(clock.nsecsElapsed() / 1e6);
        waitUntil([&] { return arrived.load() >= 0; }, 3000);
        if (arrived.load() < 0)
            ++f.missed;
        else
            ms.append(arrived.load() / 1e6);
        engine.toggleRecording();
        AudioCaptureTestAccess::setIsProcessingFile(engine, false);
    }
    devices.onFirstBlock = nullptr;
    f.first = ms.isEmpty() ? 0 : ms.first();
    std::sort(ms.begin(), ms.end());
    f.p90 = ms.isEmpty() ? 0 : ms[(ms.size() * 9) / 10 - (ms.size() >= 10 ? 1 : 0)];
    f.startFirst = startMs.isEmpty() ? 0 : startMs.first();
    std::sort(startMs.begin(), startMs.end());
    f.startMedian = startMs.isEmpty() ? 0 : startMs[startMs.size() / 2];
    if (!ms.isEmpty()) {
        f.median = ms[ms.size() / 2];
        f.worst = ms.last();
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    OverlayPanelManager::shared().setSoundGate([] { return false; });

    const QString fifo = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("brimvel-bench-%1.fifo").arg(QCoreApplication::applicationPid()));
    const QString module = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
        QStringLiteral("file=") + fifo, QStringLiteral("source_name=bench_mic"), QStringLiteral("format=s16le"),
        QStringLiteral("rate=16000"), QStringLiteral("channels=1") });
    QProcess feeder;
    if (!module.isEmpty()) {
        feeder.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:sample_rate=16000"), QStringLiteral("-t"), QStringLiteral("120"),
                QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"),
                QStringLiteral("-y"), fifo });
        feeder.waitForStarted();
        waitUntil([] { return false; }, 300);
    }

    // The tone played into the null sink, heard through a remapped monitor (Qt hides monitors).
    const QString remap = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
        QStringLiteral("master=brimvel_null.monitor"), QStringLiteral("source_name=bench_card"),
        QStringLiteral("channels=1") });
    QProcess tone, player;
    tone.setStandardOutputProcess(&player);
    tone.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=16000"), QStringLiteral("-t"), QStringLiteral("120"),
            QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-") });
    player.start(QStringLiteral("pacat"),
        { QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
            QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), QStringLiteral("brimvel_null") });
    waitUntil([] { return false; }, 300);

    // The real capture session on the device named.
    TestRecordingDevices devices;
    NoTranscriber transcriber;
    AudioCapture engine({ .recordingDevices = &devices, .transcriber = &transcriber });
    engine.setSoundEnabled(false);

    std::printf("Recording benchmarks (PulseAudio test server)\n");
    if (!remap.isEmpty()) {
        const Figures card = firstBuffer(engine, devices, QStringLiteral("bench_card"), 20);
        std::printf(
            "toggleRecording -> first captured buffer, timer-driven source: median %.1f ms, p90 %.1f ms, worst %.1f "
            "ms, first run %.1f ms (%d missed of 20); toggleRecording itself: median %.1f ms, first %.1f ms\n",
            card.median, card.p90, card.worst, card.first, card.missed, card.startMedian, card.startFirst);
    }
    if (!module.isEmpty()) {
        const Figures pipe = firstBuffer(engine, devices, QStringLiteral("bench_mic"), 20);
        std::printf("toggleRecording -> first captured buffer, paced pipe microphone: median %.1f ms, worst %.1f ms "
                    "(%d missed of 20)\n",
            pipe.median, pipe.worst, pipe.missed);
    }
    const Figures sine = firstBuffer(engine, devices, QStringLiteral("brimvel_sine"), 20);
    std::printf(
        "toggleRecording -> first captured buffer, sine source: median %.1f ms, worst %.1f ms (%d missed of 20)\n",
        sine.median, sine.worst, sine.missed);

    // One metering tick's work on the main thread: take the sums, compute the level and the 18 bars,
    // and hand them to the capsule.
    OverlayPanelPresenter::showRecording();
    QMutex lock;
    float sum = 12.5f;
    qint64 count = 800;
    QList<float> bars = RecordingMeter::idleBars();
    const int ticks = 200000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < ticks; ++i) {
        float s;
        qint64 c;
        {
            QMutexLocker l(&lock);
            s = sum;
            c = count;
        }
        bars = RecordingMeter::nextBars(bars, RecordingMeter::level(s, c), i * 0.05);
        OverlayPanelPresenter::updateRecording(i / 20, bars);
    }
    std::printf("metering tick (main thread): %.2f us\n", double(t.nsecsElapsed()) / ticks / 1000.0);
    OverlayPanelPresenter::hide();

    // Memory over 400 start-stop cycles on the paced microphone.
    const QString uid = remap.isEmpty() ? QStringLiteral("brimvel_sine") : QStringLiteral("bench_card");
    devices.device = MicrophoneDevice { uid, uid, {}, {} };
    auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.toggleRecording();
            waitUntil([] { return false; }, 20);
            engine.toggleRecording();
            AudioCaptureTestAccess::setIsProcessingFile(engine, false);
            QCoreApplication::processEvents();
        }
    };
    // Memory is read once the work a cycle hands on is done: the transcription hand-over on the pool, the
    // log's lines on its queue, the queued calls on the main thread. On a busy machine that work lags, and
    // its backlog is not kept memory.
    const auto settled = [&engine] {
        engine.recorder().waitForHandOvers();
        AppLogger::shared().waitForWrites();
        QCoreApplication::processEvents();
    };
    // The application log keeps its newest entries in memory, two per recording: the warm-up fills that
    // list, so what follows shows only what a recording itself keeps.
    cycle(10);
    settled();
    const long warmRss = rssKiB();
    const qint64 warmHeap = heapInUseKiB();
    int warmUp = 10;
    while (AppLogger::shared().entries().size() < AppLogger::maxInMemory && warmUp < 600) {
        cycle(10);
        warmUp += 10;
    }
    settled();
    const long before = rssKiB();
    const qint64 heapBefore = heapInUseKiB();
    std::printf(
        "warm-up: %d cycles until the log's in-memory list is full (%lld entries): anonymous RSS %+ld KiB, heap in use "
        "%+lld KiB\n",
        warmUp, static_cast<long long>(AppLogger::shared().entries().size()), before - warmRss,
        static_cast<long long>(heapBefore - warmHeap));
    for (int step = 1; step <= 4; ++step) {
        cycle(100);
        settled();
        std::printf("  after %d cycles: anonymous RSS %ld KiB, heap in use %lld KiB\n", step * 100, rssKiB(),
            static_cast<long long>(heapInUseKiB()));
    }
    const long after = rssKiB();
    const qint64 heapAfter = heapInUseKiB();
    std::printf("memory over 400 start-stop cycles (goal: flat): anonymous RSS %ld KiB -> %ld KiB (%+ld KiB, %+.2f KiB "
                "per cycle); "
                "heap in use %+lld KiB (%+.2f KiB per cycle)\n",
        before, after, after - before, (after - before) / 400.0, static_cast<long long>(heapAfter - heapBefore),
        (heapAfter - heapBefore) / 400.0);

    tone.kill();
    player.kill();
    tone.waitForFinished();
    player.waitForFinished();
    if (!remap.isEmpty())
        PulseTools::pactl({ QStringLiteral("unload-module"), remap });
    feeder.kill();
    feeder.waitForFinished();
    if (!module.isEmpty())
        PulseTools::pactl({ QStringLiteral("unload-module"), module });
    return 0;
}

// Seek latency of note playback on a one-hour note: how long seekSynced() keeps the main thread while the
// note plays (the output is then fed from the new place at its next read). Run it where an audio server answers,
// e.g. tests/support/with-services pulse -- build/bench/bench_playback_seek
#include "dictation/AudioCapture.h"
#include "dictation/WavFile.h"
#include "support/RecordingNoteAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Waits by running an event loop, so timers and queued calls on the main thread are still served
// between seeks; a plain sleep would hold them up.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    // The index is floor(p * n), held to n - 1: with 40 samples, 0.5 takes index 20, 0.95 index
    // 38, and 1.0 gives 40, cut to 39, the maximum. v must not be empty.
    return v[size_t(std::min<double>(v.size() - 1, std::floor(p * v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QDir::tempPath() + QStringLiteral("/brimvel-bench-seek");
    QDir().mkpath(dir);
    const QString wav = dir + QStringLiteral("/hour.wav");
    const double hour = 3600;
    {
        WavWriter w;
        if (!w.open(wav)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(wav));
            return 1;
        }
        // One second at 16 kHz holds 440 whole periods of the tone, so the repeated block joins
        // without a jump and the hour never sits in memory.
        std::vector<float> block(16000);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = float(0.2 * std::sin(2 * M_PI * 440.0 * double(i) / 16000));
        for (int s = 0; s < int(hour); ++s)
            w.write(block.data(), int64_t(block.size()));
    }

    RecordingNoteAudio audio;
    // Every id leads to the same file, so the random id below needs no note behind it.
    audio.locations = [wav](const QUuid&) { return std::optional<QString>(wav); };
    AudioCapture engine({ .noteAudio = &audio });
    const QUuid id = QUuid::createUuid();

    QElapsedTimer t;
    t.start();
    engine.toggleSyncedPlayback(id);
    const double startMs = t.nsecsElapsed() / 1e6;
    // Without this check the loop would time seeks with nothing playing.
    if (!engine.isPlayerPlaying()) {
        std::fprintf(stderr, "playback did not start (no audio output?)\n");
        return 1;
    }
    spin(300);

    std::vector<double> callMs;
    for (int i = 0; i < 40; ++i) {
        // Targets stay below 3595 s, leaving 5 s of tone, so the 50 ms wait cannot reach the end.
        const double target = QRandomGenerator::global()->bounded(hour - 5);
        t.restart();
        engine.seekSynced(target, id);
        callMs.push_back(t.nsecsElapsed() / 1e6);
        spin(50);
    }
    // Playback stops before its file is removed.
    engine.stopSyncedPlayback();
    QDir(dir).removeRecursively();

    std::printf("playback start on a one-hour note: %.2f ms\n", startMs);
    std::printf("seekSynced call on a one-hour note: median %.2f ms, p95 %.2f ms, max %.2f ms (goal < 20 ms)\n",
        percentile(callMs, 0.5), percentile(callMs, 0.95), percentile(callMs, 1.0));
    return 0;
}

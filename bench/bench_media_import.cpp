// Import of a one-hour MP3: the conversion alone (each converter and the import's order), with the
// memory it takes, then the engine's whole import road (queue, conversion, chunked transcription with
// the speech tool of the resources folder). The import's own time is the road minus the conversion
// and the tool. Point BRIMVEL_RESOURCES_DIR at stand-in tools that answer at once (tests/fixtures).
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "dictation/AudioFileConverter.h"
#include "dictation/FFmpegConverter.h"
#include "dictation/MediaConverter.h"
#include "dictation/MediaDecoderConverter.h"
#include "dictation/TranscriptionRoad.h"
#include "dictation/WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The process's resident memory now, in MiB.
double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// Runs `fn` while sampling the resident memory; returns seconds and the peak growth in MiB.
template <typename Fn> std::pair<double, double> measure(Fn fn)
{
    const double before = residentMiB();
    std::atomic<bool> done { false };
    std::atomic<double> peak { before };
    std::thread sampler([&] {
        while (!done) {
            const double now = residentMiB();
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer t;
    t.start();
    fn();
    const double seconds = t.nsecsElapsed() / 1e9;
    done = true;
    sampler.join();
    return { seconds, peak - before };
}

} // namespace

int main(int argc, char** argv)
{
    // The notes it makes go to private folders, never the real home.
    QTemporaryDir home;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
        const QString path = home.filePath(QString::fromLatin1(var));
        QDir().mkpath(path);
        qputenv(var, path.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    const QString dir = QDir::tempPath() + QStringLiteral("/brimvel-bench-import");
    QDir().mkpath(dir);
    const QString replies = dir + QStringLiteral("/replies");
    QDir().mkpath(replies);
    if (qEnvironmentVariableIsEmpty("BRIMVEL_RESOURCES_DIR")) {
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_SOURCE_DIR "/tests/fixtures/speech"));
        qputenv("BRIMVEL_STANDIN_REPLIES", replies.toLocal8Bit());
        QFile reply(replies + QStringLiteral("/default.out"));
        if (reply.open(QIODevice::WriteOnly))
            reply.write("text: Проверка связи.\n");
    }
    qputenv("BRIMVEL_SERVER_URL", "http://127.0.0.1:9");
    const QString mp3 = dir + QStringLiteral("/hour.mp3");
    const QString out = dir + QStringLiteral("/out.wav");
    if (!QFile::exists(mp3)) {
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=300:duration=3600"),
                QStringLiteral("-ar"), QStringLiteral("22050"), QStringLiteral("-ac"), QStringLiteral("1"),
                QStringLiteral("-b:a"), QStringLiteral("32k"), mp3 });
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg could not make the sample\n");
            return 1;
        }
    }

    auto report = [&](const char* name, bool ok, std::pair<double, double> m) {
        WavReader r;
        const double seconds = ok && r.open(out) ? r.durationSeconds() : 0;
        std::printf("%-34s %s  %7.2f s  peak memory +%6.1f MiB  output %.1f s\n", name, ok ? "ok  " : "FAIL", m.first,
            m.second, seconds);
    };
    bool ok = false;
    // Load the media framework's plugins first: their code is not the conversion's memory.
    {
        const QString warm = dir + QStringLiteral("/warm.wav");
        WavWriter w;
        std::vector<float> silence(16000);
        if (w.open(warm)) {
            w.write(silence.data(), int64_t(silence.size()));
            w.close();
            MediaDecoderConverter().convertMediaTo16kHzWav(warm, out);
        }
    }
    auto m = measure([&] { ok = MediaDecoderConverter().convertMediaTo16kHzWav(mp3, out); });
    report("media framework (GStreamer)", ok, m);
    m = measure([&] { ok = FFmpegConverter().convertWithFFmpeg(mp3, out); });
    report("ffmpeg", ok, m);
    m = measure([&] { ok = AudioFileConverter().convertAudioTo16kHzWav(mp3, out); });
    report("libsndfile + libsamplerate", ok, m);
    const auto conversion
        = measure([&] { ok = MediaConverter::convertToWorkingWav(mp3, out) == Conversion::Converted; });
    report("import order (first that works)", ok, conversion);

    // The stand-in tool's own time per chunk, to take out of the road's time.
    const QString chunk = dir + QStringLiteral("/temp_chunk_bench.wav");
    {
        WavWriter w;
        std::vector<float> silence(16000 * 25);
        if (w.open(chunk)) {
            w.write(silence.data(), int64_t(silence.size()));
            w.close();
        }
    }
    const QString tool = qEnvironmentVariable("BRIMVEL_RESOURCES_DIR") + QStringLiteral("/transcribe-cli");
    const QString model = qEnvironmentVariable("BRIMVEL_RESOURCES_DIR") + QStringLiteral("/gigaam.gguf");
    QElapsedTimer toolTimer;
    toolTimer.start();
    const int toolRuns = 10;
    for (int i = 0; i < toolRuns; ++i) {
        QProcess p;
        p.start(tool, { QStringLiteral("-m"), model, QStringLiteral("--timestamps"), QStringLiteral("word"), chunk });
        p.waitForFinished(-1);
    }
    const double toolSeconds = toolTimer.nsecsElapsed() / 1e9 / toolRuns;
    const int chunks = int(std::ceil(3600.0 / 25.0));

    AudioCapture engine;
    engine.setSoundEnabled(false);
    engine.setAnalyticsEnabled(false);
    engine.setCopyTranscriptionEnabled(false);
    // The conversion inside the road, timed where it runs.
    std::atomic<double> roadConversion { 0 };
    engine.transcription().convertToWorkingWav = [&roadConversion](const QString& in, const QString& out) {
        QElapsedTimer t;
        t.start();
        const Conversion result = MediaConverter::convertToWorkingWav(in, out);
        roadConversion = t.nsecsElapsed() / 1e9;
        return result;
    };
    const qsizetype notesBefore = engine.history().size();
    const qint64 toolNsBefore = engine.transcription().tools().toolTimeNs();
    const auto road = measure([&] {
        QEventLoop loop;
        QObject::connect(&engine, &AudioCapture::isProcessingFileChanged, &loop, [&] {
            if (!engine.isProcessingFile())
                loop.quit();
        });
        engine.importFiles({ QUrl::fromLocalFile(mp3) });
        if (engine.isProcessingFile())
            loop.exec();
    });
    std::printf("whole import road                        %7.2f s  peak memory +%6.1f MiB  notes made %lld\n",
        road.first, road.second, (long long)(engine.history().size() - notesBefore));
    // The road's own count of the time it waited for the tool (start to exit), beside the estimate from runs
    // of the tool alone.
    const double roadToolSeconds = double(engine.transcription().tools().toolTimeNs() - toolNsBefore) / 1e9;
    std::printf("  of which the conversion %.2f s; the tool %.2f s in %d chunks (%.1f ms a run; run alone %.1f ms)\n",
        roadConversion.load(), roadToolSeconds, chunks, roadToolSeconds * 1000 / chunks, toolSeconds * 1000);
    std::printf("import's own time apart from the conversion and the tool: %.2f s (goal < 1 s for an hour)\n",
        road.first - roadConversion.load() - roadToolSeconds);
    engine.flushHistory();
    QFile::remove(out);
    return 0;
}

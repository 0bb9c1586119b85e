// Memory of the two downloads to disk over loopback: a model of the catalogue's largest size and a release
// asset, both served as fast as the machine goes. Prints the time, the rate and the peak resident memory
// above the idle process; the loopback server runs in the same process and holds at most a few MiB.
#include "BenchMemory.h"
#include "app/update/UpdateController.h"
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/UpdateControllerTestAccess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
constexpr qint64 kMiB = 1024 * 1024;

using BenchMemory::resetPeak;
using BenchMemory::statusKB;

// A body of `size` bytes made of `pattern` repeated, as the server sends it.
LoopbackHttpServer::Response repeated(const QByteArray& pattern, qint64 size)
{
    LoopbackHttpServer::Response r;
    r.body = pattern;
    r.repeatTo = size;
    return r;
}

template <typename Start, typename Done> void measure(const char* what, qint64 bytes, Start start, Done done)
{
    QCoreApplication::processEvents();
    resetPeak();
    const long idleKB = statusKB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    start();
    if (!QTest::qWaitFor(done, 600'000)) {
        std::printf("%s: did not finish\n", what);
        return;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const long peakKB = statusKB("VmHWM:");
    std::printf("%s: %.0f MiB in %.1f s (%.0f MiB/s), peak memory +%.1f MiB over idle (%.1f MiB)\n", what,
        double(bytes) / kMiB, seconds, double(bytes) / kMiB / seconds, double(peakKB - idleKB) / 1024.0,
        double(idleKB) / 1024.0);
}
} // namespace

int main(int argc, char* argv[])
{
    // Private folders, never the real home.
    QTemporaryDir root;
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
        qputenv(name, (root.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    qputenv("BRIMVEL_SERVER_URL", "");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    LoopbackHttpServer server;
    qputenv("BRIMVEL_MODEL_REPOSITORY_URL", (server.baseUrl() + QStringLiteral("/models")).toLocal8Bit());
    qputenv("BRIMVEL_RELEASE_API_URL", server.baseUrl().toLocal8Bit());

    // The catalogue's largest model, at the size its file has (834 MiB for a figure of 820 MB).
    QByteArray pattern(64 * 1024, 'm');
    pattern.replace(0, 4, "lmgg");
    const qint64 modelBytes = 834 * kMiB;
    server.route("GET", "/models/ggml-large-v3-turbo-q8_0.bin", repeated(pattern, modelBytes));
    ModelStore store;
    measure(
        "model download (en_turbo)", modelBytes, [&] { store.download(QStringLiteral("en_turbo")); },
        [&] { return !store.downloadingID().has_value(); });
    std::printf("  status: %s\n", qPrintable(store.downloadStatus()));

    // A release asset, checked against its digest as it is written.
    const QByteArray assetPattern(64 * 1024, 'a');
    const qint64 assetBytes = 300 * kMiB;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 n = 0; n < assetBytes; n += assetPattern.size())
        hash.addData(assetPattern);
    server.route("GET", "/dl/app.AppImage", repeated(assetPattern, assetBytes));
    UpdateController updates([](const QString&) {});
    AudioCapture engine({ .updates = &updates });
    UpdateControllerTestAccess::setUpdateInfo(updates,
        UpdateInfo { QStringLiteral("v9"), QStringLiteral("X"), server.baseUrl() + QStringLiteral("/dl/app.AppImage"),
            QString::fromLatin1(hash.result().toHex()) });
    measure(
        "update download", assetBytes, [&] { engine.downloadAndInstallUpdate(); },
        [&] { return !engine.isDownloadingUpdate(); });
    std::printf("  status: %s\n", qPrintable(engine.updateProgressText()));
    std::printf("goal: memory bounded whatever the size (the stream window, a few tens of MiB at most)\n");
    return 0;
}

// Cold start of the application to its main window shown, and the idle process's memory once the
// start-up tasks have run. The parent starts this program again as a child in a private home each time
// and measures from before the process is created until the child reports its window exposed.
//   bench_app_start [notes] [paragraphs|unpunctuated|two-sentence|mixed]
// starts with a history of that many notes (none by default; the kind is mixed unless given).
#include "BenchHistory.h"
#include "app/ui/BrimvelApp.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

int child(int argc, char* argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brimvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVEL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    BrimvelApp brimvel;
    brimvel.launch();
    auto* poll = new QTimer(&app);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [&] {
        QWindow* w = brimvel.mainWindow()->windowHandle();
        if (!w || !w->isExposed())
            return;
        poll->stop();
        std::printf("shown %lld\n", static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
        std::fflush(stdout);
        // Idle past the last start-up task (6 s), then report the resident memory.
        QTimer::singleShot(7000, &app, [] {
            std::printf("rss %lld\n", static_cast<long long>(residentKiB()));
            // BENCH_MEMORY_DUMP=<folder>: the process's mappings, status and heap figures, for finding where
            // the memory is.
            if (qEnvironmentVariableIsSet("BENCH_MEMORY_DUMP")) {
                const QString dir = qEnvironmentVariable("BENCH_MEMORY_DUMP");
                for (const char* name : { "smaps", "status" }) {
                    QFile in(QStringLiteral("/proc/self/") + QLatin1String(name));
                    QFile out(dir + QLatin1Char('/') + QLatin1String(name));
                    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(in.readAll());
                }
                const struct mallinfo2 mi = mallinfo2();
                std::fprintf(stderr, "mallinfo2: arena %zu hblkhd %zu uordblks %zu fordblks %zu keepcost %zu\n",
                    mi.arena, mi.hblkhd, mi.uordblks, mi.fordblks, mi.keepcost);
                if (FILE* f = std::fopen(qPrintable(dir + QStringLiteral("/malloc_info.xml")), "w")) {
                    malloc_info(0, f);
                    std::fclose(f);
                }
            }
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    poll->start();
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int notes = args.value(0, QStringLiteral("0")).toInt();
    const auto kind = BenchHistory::kindFromName(args.value(1, QStringLiteral("mixed")));
    if (notes < 0 || !kind) {
        std::fprintf(stderr, "usage: bench_app_start [notes] [paragraphs|unpunctuated|two-sentence|mixed]\n");
        return 2;
    }
    const QByteArray history = notes > 0 ? historyToJson(BenchHistory::make(notes, *kind)) : QByteArray();
    const int runs = 5;
    QList<double> startMs, inProcessMs, rssMiB;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* dir : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
            const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(dir);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            env.insert(QString::fromLatin1(dir), path);
        }
        if (notes > 0) {
            const QString data = env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Brimvel");
            QDir().mkpath(data);
            QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile file(data + QStringLiteral("/history.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(history) != history.size())
                return 1;
        }
        // The start-up update check and the launch event stay on this machine.
        env.insert(QStringLiteral("BRIMVEL_RELEASE_API_URL"), QStringLiteral("http://127.0.0.1:1"));
        env.insert(QStringLiteral("BRIMVEL_SERVER_URL"), QStringLiteral("http://127.0.0.1:1"));
        if (!env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child") });
        double shownAt = -1;
        while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
            if (!p.canReadLine() && !p.waitForReadyRead(15000) && !p.canReadLine())
                break;
            while (p.canReadLine()) {
                const QByteArray line = p.readLine().trimmed();
                if (line.startsWith("shown ")) {
                    shownAt = t.nsecsElapsed() / 1e6;
                    startMs << shownAt;
                    inProcessMs << line.mid(6).toLongLong() / 1000.0;
                } else if (line.startsWith("rss ")) {
                    rssMiB << line.mid(4).toLongLong() / 1024.0;
                }
            }
        }
        p.waitForFinished(5000);
        if (shownAt < 0) {
            std::fprintf(stderr, "run %d: the child never showed its window\n", i + 1);
            return 1;
        }
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? -1.0 : v[v.size() / 2];
    };
    const auto worst
        = [](const QList<double>& v) { return v.isEmpty() ? -1.0 : *std::max_element(v.begin(), v.end()); };
    std::printf("platform: %s\n", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    if (notes > 0)
        std::printf(
            "history: %d %s notes (%.1f MB)\n", notes, qPrintable(BenchHistory::name(*kind)), history.size() / 1e6);
    std::printf("cold start to main window shown (process creation to exposed), %d runs: median %.1f ms, worst %.1f ms "
                "(goal < 500 ms)\n",
        runs, median(startMs), worst(startMs));
    std::printf("  of which inside main(): median %.1f ms\n", median(inProcessMs));
    std::printf("idle resident memory after the start-up tasks: median %.1f MiB, worst %.1f MiB (goal < 80 MB)\n",
        median(rssMiB), worst(rssMiB));
    return 0;
}

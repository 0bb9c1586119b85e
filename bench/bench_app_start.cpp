// Cold start of the application to its main window shown, and the idle process's memory once the
// start-up tasks have run. The parent starts this program again as a child in a private home each time
// and measures from before the process is created until the child reports its window exposed.
//   bench_app_start [notes] [paragraphs|unpunctuated|two-sentence|mixed] [search]
// starts with a history of that many notes (none by default; the kind is mixed unless given). With "search",
// the idle child then searches its history in the sidebar ("отчет", then "клиент"), as typed, and reports its
// memory at the peak of the two searches and once the search field is cleared.
#include "BenchHistory.h"
#include "BenchMemory.h"
#include "app/ui/BrimvelApp.h"
#include "app/ui/MainWindow.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/model/HistorySearch.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

// Finds the VmRSS line and keeps its number: "VmRSS:   81234 kB" loses its six-character label, is
// trimmed and cut at the space, leaving 81234. Gives -1 when the file cannot be opened or has no
// such line.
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

// Types `text` into the sidebar's search and waits for its result listed.
void searchFor(MainWindowState& state, const QString& text)
{
    // The connection is made before the text is set, and the loop ends on the first change of
    // results that arrives once it is running. There is no timeout here, so a search that changes
    // nothing would keep the child waiting.
    QEventLoop loop;
    QObject::connect(&state.search(), &HistorySearch::filteredResultsChanged, &loop, &QEventLoop::quit);
    state.setSearchText(text);
    loop.exec();
}

// The sidebar's search at work and after it, memory figures in KiB.
void reportSearchMemory(BrimvelApp& brimvel)
{
    MainWindowState& state = brimvel.mainWindow()->contentView()->state();
    // Reset right before the first search, so that the start-up's own peak does not hide what the
    // searches use.
    BenchMemory::resetPeak();
    searchFor(state, QStringLiteral("отчет"));
    searchFor(state, QStringLiteral("клиент"));
    // Read before the search is cleared, so that listing the whole history again does not count
    // towards the searches' peak.
    const long peak = BenchMemory::statusKB("VmHWM:");
    state.setSearchText(QString());
    // The whole history listed again and painted.
    QElapsedTimer settle;
    // Events are handled for a full second, since a single pass could return before delayed work
    // and painting have run.
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The parent splits this line at the space: the peak comes first, the resident size after
    // clearing second.
    std::printf("search %ld %ld\n", peak, BenchMemory::statusKB("VmRSS:"));
}

// The measured process. It launches the application, reports "shown" when the window is exposed,
// "rss" after the idle wait and, if asked, "search", then quits. The parent reads these lines by
// their first word, so a change to their form has to be made on both sides.
int child(int argc, char* argv[])
{
    // argv[1] is "--child" here, so the option sits one place further on.
    const bool search = argc > 2 && qstrcmp(argv[2], "search") == 0;
    // Started before QApplication is built, so the time inside main() includes setting up Qt.
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brimvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVEL_VERSION));
    // The event loop has to outlive a closed window, or the later memory reports would be lost;
    // the quit() below ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    BrimvelApp brimvel;
    brimvel.launch();
    auto* poll = new QTimer(&app);
    // One millisecond keeps the error added by polling small against a start measured in hundreds
    // of milliseconds.
    poll->setInterval(1);
    // The capture by reference holds because app.exec() runs inside this function, so the locals
    // are alive whenever the timer fires.
    QObject::connect(poll, &QTimer::timeout, [&] {
        // There is no window handle until the native window has been created, so null means "not
        // yet", as does a window that is not exposed.
        QWindow* w = brimvel.mainWindow()->windowHandle();
        if (!w || !w->isExposed())
            return;
        // Stopped before anything is reported, so the start is printed once and one idle wait is
        // scheduled.
        poll->stop();
        std::printf("shown %lld\n", static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
        // Standard output is a pipe here and is buffered in blocks. Without the flush the line
        // would stay in the child, and the parent's clock would take in the idle wait as well.
        std::fflush(stdout);
        // Idle past the last start-up task (6 s), then report the resident memory.
        QTimer::singleShot(7000, &app, [&brimvel, search] {
            std::printf("rss %lld\n", static_cast<long long>(residentKiB()));
            std::fflush(stdout);
            if (search)
                reportSearchMemory(brimvel);
            // BENCH_MEMORY_DUMP=<folder>: the process's mappings, status and heap figures, for finding where
            // the memory is.
            if (qEnvironmentVariableIsSet("BENCH_MEMORY_DUMP")) {
                const QString dir = qEnvironmentVariable("BENCH_MEMORY_DUMP");
                // The names are the same for every child, so a later run overwrites the files of
                // an earlier one and the last run's remain.
                for (const char* name : { "smaps", "status" }) {
                    QFile in(QStringLiteral("/proc/self/") + QLatin1String(name));
                    QFile out(dir + QLatin1Char('/') + QLatin1String(name));
                    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                        out.write(in.readAll());
                }
                const struct mallinfo2 mi = mallinfo2();
                // Goes to the error stream, which the parent forwards to the terminal, so it does
                // not mix with the lines the parent parses.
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
    // Decided before the QCoreApplication below is made: the child needs a QApplication, and a
    // process can have just one application object.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Text that is not a number becomes 0, which means a start without any history.
    const int notes = args.value(0, QStringLiteral("0")).toInt();
    // Several kinds, comma-separated, are started in turn, so that their figures share the machine's load.
    QList<BenchHistory::Kind> kinds;
    // One unknown name empties the list and ends the loop, so "paragraphs,other" leads to the
    // usage message and not to a run of the first kind alone.
    for (const QString& name : args.value(1, QStringLiteral("mixed")).split(QLatin1Char(','))) {
        if (const auto kind = BenchHistory::kindFromName(name))
            kinds << *kind;
        else
            kinds.clear();
        if (kinds.isEmpty())
            break;
    }
    const bool search = args.value(2) == QStringLiteral("search");
    if (notes < 0 || kinds.isEmpty() || (args.size() > 2 && !search)) {
        std::fprintf(
            stderr, "usage: bench_app_start [notes] [paragraphs|unpunctuated|two-sentence|mixed[,kind…]] [search]\n");
        return 2;
    }
    // The results of one kind over all runs, one entry per run in each list, with the history file
    // its children start from.
    struct Figures {
        QByteArray history;
        QList<double> startMs, inProcessMs, rssMiB, searchPeakMiB, afterSearchMiB, afterSearchOverIdleMiB;
    };
    QList<Figures> figures(kinds.size());
    // Built once per kind and ahead of the timing, so all runs of a kind load the same bytes.
    for (qsizetype k = 0; k < kinds.size(); ++k)
        figures[k].history = notes > 0 ? historyToJson(BenchHistory::make(notes, kinds.at(k))) : QByteArray();
    const int runs = 5;
    // The kinds alternate within a run, so a slow spell of the machine falls on all of them and
    // not on one kind's five starts.
    for (int i = 0; i < runs; ++i) {
        for (Figures& f : figures) {
            // A new home for each start, removed at the end of the pass. It is declared before the
            // process, so the process object is destroyed first, while the folder still exists.
            QTemporaryDir home;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* dir :
                { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
                const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(dir);
                QDir().mkpath(path);
                // Owner-only access, which the XDG standard demands of the runtime folder.
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                env.insert(QString::fromLatin1(dir), path);
            }
            if (notes > 0) {
                const QString data = env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/Brimvel");
                QDir().mkpath(data);
                QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QFile file(data + QStringLiteral("/history.json"));
                // A short write counts as a failure too, since a cut-off history would make the
                // start look cheaper than it is.
                if (!file.open(QIODevice::WriteOnly) || file.write(f.history) != f.history.size())
                    return 1;
            }
            // The start-up update check and the launch event stay on this machine.
            env.insert(QStringLiteral("BRIMVEL_RELEASE_API_URL"), QStringLiteral("http://127.0.0.1:1"));
            env.insert(QStringLiteral("BRIMVEL_SERVER_URL"), QStringLiteral("http://127.0.0.1:1"));
            // Without an X display the child draws off screen, so the benchmark also runs on a
            // machine with no desktop.
            if (!env.contains(QStringLiteral("DISPLAY")))
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList childArgs { QStringLiteral("--child") };
            if (search)
                childArgs << QStringLiteral("search");
            QElapsedTimer t;
            // Started just before the process is created, so the cost of creating and loading it
            // is part of the cold start.
            t.start();
            p.start(QCoreApplication::applicationFilePath(), childArgs);
            double shownAt = -1;
            // Output may still be buffered after the child has ended, so the loop goes on until
            // both the process and its bytes are done.
            while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
                // The wait also returns false when the child exits, perhaps with a last line just
                // received, hence the second look. The 15 seconds must stay longer than the
                // child's silent 7-second idle wait.
                if (!p.canReadLine() && !p.waitForReadyRead(15000) && !p.canReadLine())
                    break;
                while (p.canReadLine()) {
                    const QByteArray line = p.readLine().trimmed();
                    if (line.startsWith("shown ")) {
                        shownAt = t.nsecsElapsed() / 1e6;
                        f.startMs << shownAt;
                        // The child sends microseconds: "shown 312500" is stored as 312.5 ms.
                        f.inProcessMs << line.mid(6).toLongLong() / 1000.0;
                    } else if (line.startsWith("rss ")) {
                        f.rssMiB << line.mid(4).toLongLong() / 1024.0;
                    } else if (line.startsWith("search ")) {
                        const QList<QByteArray> kib = line.mid(7).split(' ');
                        f.searchPeakMiB << kib.value(0).toLongLong() / 1024.0;
                        f.afterSearchMiB << kib.value(1).toLongLong() / 1024.0;
                        // The child prints "rss" before "search", so the last idle figure belongs
                        // to this same process and the difference compares one run with itself.
                        if (!f.rssMiB.isEmpty())
                            f.afterSearchOverIdleMiB << f.afterSearchMiB.last() - f.rssMiB.last();
                    }
                }
            }
            p.waitForFinished(5000);
            // One start without a window ends the whole benchmark, as a median over the remaining
            // runs would hide it.
            if (shownAt < 0) {
                std::fprintf(stderr, "run %d: the child never showed its window\n", i + 1);
                return 1;
            }
        }
    }
    // Takes its list by value because sorting must not disturb the run order in the figures. Five
    // runs give the third smallest; an even count gives the upper of the two middle values, and an
    // empty list gives -1.
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? -1.0 : v[v.size() / 2];
    };
    const auto worst
        = [](const QList<double>& v) { return v.isEmpty() ? -1.0 : *std::max_element(v.begin(), v.end()); };
    std::printf("platform: %s\n", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const Figures& f = figures.at(k);
        if (notes > 0)
            std::printf("history: %d %s notes (%.1f MB)\n", notes, qPrintable(BenchHistory::name(kinds.at(k))),
                f.history.size() / 1e6);
        std::printf("cold start to main window shown (process creation to exposed), %d runs: median %.1f ms, worst "
                    "%.1f ms (goal < 500 ms)\n",
            runs, median(f.startMs), worst(f.startMs));
        // With several kinds, each later one is compared with the first named: medians of 450 ms
        // and 300 ms print as 1.50x.
        if (k > 0)
            std::printf("  %.2fx the %s notes' median, in the same run\n",
                median(f.startMs) / median(figures.first().startMs), qPrintable(BenchHistory::name(kinds.first())));
        std::printf("  of which inside main(): median %.1f ms\n", median(f.inProcessMs));
        std::printf("idle resident memory after the start-up tasks: median %.1f MiB, worst %.1f MiB (goal < 80 MB)\n",
            median(f.rssMiB), worst(f.rssMiB));
        if (search) {
            // The factor turns MiB into MB, 1,048,576 bytes against 1,000,000, so 100 MiB is also
            // shown as 104.9 MB.
            std::printf("resident memory at the peak of two searches (\"отчет\", \"клиент\"): median %.1f MiB, worst "
                        "%.1f MiB (%.1f MB)\n",
                median(f.searchPeakMiB), worst(f.searchPeakMiB), worst(f.searchPeakMiB) * 1.048576);
            std::printf("  once the search is cleared: median %.1f MiB, worst %.1f MiB; over idle median %+.1f MiB, "
                        "worst %+.1f MiB\n",
                median(f.afterSearchMiB), worst(f.afterSearchMiB), median(f.afterSearchOverIdleMiB),
                worst(f.afterSearchOverIdleMiB));
        }
    }
    // The goals are just printed; missing them does not change the exit code.
    return 0;
}

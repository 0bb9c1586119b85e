// The notes store over a large history:
//   bench_notes_store [notes] [kind...]       notes: 10000 by default; kinds: paragraphs, unpunctuated,
//                                             two-sentence, mixed (all four by default)
// For each kind of note it prints the file's size, the decoding and encoding of "history.json", the load
// (the main thread's share, and the time until the notes are published; whether it wrote the file), the
// memory the loaded history keeps (measured in a fresh process of its own), and, for the last kind, what
// one change (replaceNoteText) costs the main thread, also while a copy of the list is held, with the
// file fully written afterwards.
#include "BenchHistory.h"
#include "common/Paths.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

double ms(qint64 ns)
{
    return ns / 1e6;
}

// The calling thread's own CPU time: what the main thread spends, without the waits a busy machine adds.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maxOf(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    }
    return -1;
}

// The child: a process that only loads the history, so its memory is the history's and the engine's.
int memoryChild()
{
    const double before = residentMiB();
    AudioCapture engine;
    engine.flushHistory();
    QCoreApplication::processEvents();
    const double after = residentMiB();
    qint64 units = 0;
    qint64 capacity = 0;
    for (const TranscriptionItem& item : engine.history()) {
        units += item.text.size();
        capacity += item.text.heldBytes();
    }
    std::printf("%lld %.1f %.1f %lld %lld\n", static_cast<long long>(engine.history().size()), before, after,
        static_cast<long long>(units), static_cast<long long>(capacity));
    return 0;
}

struct Memory {
    double before = 0, after = 0, textMB = 0, capacityMB = 0;
};

std::optional<Memory> measureMemory()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--memory") });
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 5)
        return std::nullopt;
    return Memory { f[1].toDouble(), f[2].toDouble(), f[3].toLongLong() * 2 / 1e6, f[4].toLongLong() / 1e6 };
}

// Counts the times a file is replaced by a rename into its folder (how every save lands), from now on.
class FileReplacements {
public:
    explicit FileReplacements(const QString& path)
        : m_name(QFileInfo(path).fileName().toLocal8Bit())
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), IN_MOVED_TO);
    }
    ~FileReplacements()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int count()
    {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t got = m_fd >= 0 ? read(m_fd, buf, sizeof buf) : -1;
            if (got <= 0)
                return n;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && m_name == e->name)
                    ++n;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void measureChanges(int count)
{
    QElapsedTimer t;
    AudioCapture engine;
    engine.notes().waitForLoad();
    // The app's event loop lets the dashboard publish its first figures long before anyone edits a note;
    // after that a text change does not start a dashboard job. Do the same here, with the dashboard
    // following the engine as in the application.
    DashboardStatsStore dashboard;
    dashboard.follow(engine);
    dashboard.refresh(engine.history());
    const quint64 settled = DashboardStatsStore::signature(engine.history(), QDate::currentDate());
    while (dashboard.computedSignature() != settled) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    engine.flushHistory();
    std::vector<double> mainThread, mainThreadCpu, written;
    for (int i = 0; i < 20; ++i) {
        const QUuid id = engine.history().at((i * 487) % count).id;
        const QString text = engine.history().at((i * 487) % count).text.toString() + QStringLiteral(" правка");
        const double cpu = threadCpuMs();
        t.start();
        engine.replaceNoteText(id, text);
        mainThread.push_back(ms(t.nsecsElapsed()));
        mainThreadCpu.push_back(threadCpuMs() - cpu);
        engine.flushHistory();
        written.push_back(ms(t.nsecsElapsed()));
    }
    // Changes that come while the previous snapshot is still being written: the list is shared with the
    // writer, so the change copies it (the notes' texts stay shared).
    std::vector<double> inFlight, inFlightCpu;
    FileReplacements writes(Paths::dataFile(QStringLiteral("history.json")));
    for (int i = 0; i < 20; ++i) {
        const QUuid id = engine.history().at((i * 613) % count).id;
        const QString text = engine.history().at((i * 613) % count).text.toString() + QStringLiteral(" ещё");
        const double cpu = threadCpuMs();
        t.start();
        engine.replaceNoteText(id, text);
        inFlight.push_back(ms(t.nsecsElapsed()));
        inFlightCpu.push_back(threadCpuMs() - cpu);
    }
    engine.flushHistory();
    const int burstWrites = writes.count();
    // Changes while a copy of the list is held (as by the dashboard's job or the list view): the list is
    // never written to by anyone else, so the change pays for whatever sharing costs.
    std::vector<double> held, heldCpu;
    for (int i = 0; i < 20; ++i) {
        const NoteList snapshot = engine.history();
        const QUuid id = snapshot.at((i * 733) % count).id;
        const QString text = snapshot.at((i * 733) % count).text.toString() + QStringLiteral(" и ещё");
        const double cpu = threadCpuMs();
        t.start();
        engine.replaceNoteText(id, text);
        held.push_back(ms(t.nsecsElapsed()));
        heldCpu.push_back(threadCpuMs() - cpu);
        if (engine.history().at((i * 733) % count).text != text || snapshot.at((i * 733) % count).text == text)
            std::exit(1);
    }
    engine.flushHistory();
    std::printf("  replaceNoteText, main thread: median %.2f ms, max %.2f ms; CPU median %.2f ms, max %.2f ms\n",
        median(mainThread), maxOf(mainThread), median(mainThreadCpu), maxOf(mainThreadCpu));
    std::printf("  replaceNoteText while a write is in flight, main thread: median %.2f ms, max %.2f ms; CPU median "
                "%.2f ms, max %.2f ms\n",
        median(inFlight), maxOf(inFlight), median(inFlightCpu), maxOf(inFlightCpu));
    std::printf("  replaceNoteText while a copy of the list is held, main thread: median %.2f ms, max %.2f ms; CPU "
                "median %.2f ms, max %.2f ms (goal <= 1 ms)\n",
        median(held), maxOf(held), median(heldCpu), maxOf(heldCpu));
    std::printf(
        "  replaceNoteText until the file is written: median %.1f ms, max %.1f ms\n", median(written), maxOf(written));
    std::printf("  a burst of 20 changes wrote the file %d times\n", burstWrites);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--memory") == 0) {
        QCoreApplication app(argc, argv);
        return memoryChild();
    }

    // Private folders: the benchmark never touches the real home. The memory child inherits them.
    QTemporaryDir root;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString dir = root.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int count = args.isEmpty() ? 10000 : args.first().toInt();
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench_notes_store [notes] [paragraphs|unpunctuated|two-sentence|mixed ...]\n");
        return 2;
    }
    std::vector<BenchHistory::Kind> kinds;
    for (const QString& a : args.mid(1)) {
        const auto kind = BenchHistory::kindFromName(a);
        if (!kind) {
            std::fprintf(stderr, "unknown kind of note: %s\n", qPrintable(a));
            return 2;
        }
        kinds.push_back(*kind);
    }
    if (kinds.empty())
        kinds = { BenchHistory::Kind::Paragraphs, BenchHistory::Kind::Unpunctuated, BenchHistory::Kind::TwoSentences,
            BenchHistory::Kind::Mixed };

    const QString path = Paths::dataFile(QStringLiteral("history.json"));
    const int runs = 5;
    QElapsedTimer t;
    for (const BenchHistory::Kind kind : kinds) {
        qint64 fileSize = 0;
        {
            const QByteArray bytes = historyToJson(BenchHistory::make(count, kind));
            if (!writeFile(path, bytes))
                return 1;
            fileSize = bytes.size();
        }
        std::printf("%d %s notes: history.json %.1f MB\n", count, qPrintable(BenchHistory::name(kind)), fileSize / 1e6);
        std::fflush(stdout);

        // First, in a process of its own: what the loaded history keeps in memory.
        if (const auto m = measureMemory()) {
            std::printf("  memory after the load (own process): RSS %.1f MiB (%.1f MiB before the engine, %+.1f MiB); "
                        "texts %.1f MB as UTF-16, held in %.1f MB\n",
                m->after, m->before, m->after - m->before, m->textMB, m->capacityMB);
        } else {
            std::printf("  memory after the load: the child process failed\n");
        }

        // The load: creating the engine starts it, the notes are read, decoded and re-formatted on the writer
        // queue and handed back by a queued call that publishes them. The main thread pays for the creation
        // and the hand-back (its CPU time over the whole load is printed too); the wall time runs until the
        // notes are published. A load writes the file only when a text was re-formatted: counted per run.
        std::vector<double> creates, handBacks, loadsCpu, published;
        int loadsThatWrote = 0;
        NoteList loaded;
        for (int i = 0; i < runs; ++i) {
            FileReplacements writes(path);
            const double cpu = threadCpuMs();
            t.start();
            {
                AudioCapture engine;
                creates.push_back(ms(t.nsecsElapsed()));
                double longestStep = 0;
                while (engine.notes().isLoadingHistory()) {
                    const double stepCpu = threadCpuMs();
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                    longestStep = std::max(longestStep, threadCpuMs() - stepCpu);
                }
                published.push_back(ms(t.nsecsElapsed()));
                loadsCpu.push_back(threadCpuMs() - cpu);
                handBacks.push_back(longestStep);
                if (engine.history().size() != count)
                    return 1;
                engine.flushHistory();
                if (writes.count() > 0)
                    ++loadsThatWrote;
                if (i == runs - 1)
                    loaded = engine.history();
            }
        }
        std::printf("  load, main thread: creation median %.1f ms, max %.1f ms; hand-back CPU median %.1f ms, max "
                    "%.1f ms; CPU over the whole load median %.1f ms, max %.1f ms (goal < 150 ms)\n",
            median(creates), maxOf(creates), median(handBacks), maxOf(handBacks), median(loadsCpu), maxOf(loadsCpu));
        std::printf("  load, notes published after: median %.1f ms, max %.1f ms; the load wrote the file in %d of %d "
                    "runs\n",
            median(published), maxOf(published), loadsThatWrote, runs);

        QByteArray bytes;
        {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            bytes = f.readAll();
        }
        std::vector<double> decode, encode;
        for (int i = 0; i < runs; ++i) {
            t.start();
            const auto items = historyFromJson(bytes);
            decode.push_back(ms(t.nsecsElapsed()));
            if (!items || items->size() != count)
                return 1;
        }
        for (int i = 0; i < runs; ++i) {
            t.start();
            const QByteArray encoded = historyToJson(loaded);
            encode.push_back(ms(t.nsecsElapsed()));
            if (encoded.size() != bytes.size())
                return 1;
        }
        std::printf("  decode %.1f MB: median %.1f ms, max %.1f ms; encode: median %.1f ms, max %.1f ms\n",
            bytes.size() / 1e6, median(decode), maxOf(decode), median(encode), maxOf(encode));
        std::fflush(stdout);
    }
    measureChanges(count);
    return 0;
}

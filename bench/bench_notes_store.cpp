// The notes store at 10,000 notes of about 1,500 characters: how long the load takes, and what one change
// (replaceNoteText) costs the main thread, with the file fully written afterwards.
#include "common/Paths.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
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

QList<TranscriptionItem> makeHistory(int count)
{
    const QString sentence
        = QStringLiteral("Сегодня мы обсудили план работ на следующую неделю и решили начать с отчёта. ");
    QList<TranscriptionItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text;
        int s = 0;
        while (text.size() < 1500) {
            text += sentence;
            if (++s % 3 == 0)
                text += QStringLiteral("\n\n");
        }
        text += QString::number(i);
        items.append(TranscriptionItem { QUuid::createUuid(), QStringLiteral("16.12.2026, 10:00"), text,
            QStringLiteral("42 сек"), 7.25, i % 2 == 0 });
    }
    return items;
}

} // namespace

int main(int argc, char* argv[])
{
    // Private folders: the benchmark never touches the real home.
    QTemporaryDir root;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString dir = root.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    const int count = 10000;

    const QList<TranscriptionItem> history = makeHistory(count);
    const QByteArray bytes = historyToJson(history);
    const QString path = Paths::dataFile(QStringLiteral("history.json"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    std::printf("history.json: %d notes, %.1f MB\n", count, bytes.size() / 1e6);

    QElapsedTimer t;
    std::vector<double> reads;
    for (int i = 0; i < 5; ++i) {
        t.start();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != bytes.size())
            return 1;
        reads.push_back(ms(t.nsecsElapsed()));
    }
    std::printf("read the file: median %.1f ms\n", median(reads));
    std::vector<double> decode;
    for (int i = 0; i < 5; ++i) {
        t.start();
        const auto items = historyFromJson(bytes);
        decode.push_back(ms(t.nsecsElapsed()));
        if (!items || items->size() != count)
            return 1;
    }
    std::printf("decode only: median %.1f ms\n", median(decode));

    std::vector<double> loads;
    std::vector<double> loadsCpu;
    for (int i = 0; i < 5; ++i) {
        const double cpu = threadCpuMs();
        t.start();
        AudioCapture engine;
        loads.push_back(ms(t.nsecsElapsed()));
        loadsCpu.push_back(threadCpuMs() - cpu);
        if (engine.history().size() != count)
            return 1;
    }
    std::printf("load (engine creation with the history): median %.1f ms, max %.1f ms (goal < 150 ms)\n", median(loads),
        *std::max_element(loads.begin(), loads.end()));
    std::printf("load, main thread CPU time: median %.1f ms\n", median(loadsCpu));

    AudioCapture engine;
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
    std::vector<double> mainThread;
    std::vector<double> mainThreadCpu;
    std::vector<double> written;
    for (int i = 0; i < 20; ++i) {
        const QUuid id = engine.history().at((i * 487) % count).id;
        const QString text = engine.history().at((i * 487) % count).text + QStringLiteral(" правка");
        const double cpu = threadCpuMs();
        t.start();
        engine.replaceNoteText(id, text);
        mainThread.push_back(ms(t.nsecsElapsed()));
        mainThreadCpu.push_back(threadCpuMs() - cpu);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  change %d: %.2f ms\n", i, mainThread.back());
        engine.flushHistory();
        written.push_back(ms(t.nsecsElapsed()));
    }
    // Changes that come while the previous snapshot is still being written: the list is shared with the
    // writer, so the change copies it (the notes' texts stay shared).
    std::vector<double> inFlight;
    std::vector<double> inFlightCpu;
    for (int i = 0; i < 20; ++i) {
        const QUuid id = engine.history().at((i * 613) % count).id;
        const QString text = engine.history().at((i * 613) % count).text + QStringLiteral(" ещё");
        const double cpu = threadCpuMs();
        t.start();
        engine.replaceNoteText(id, text);
        inFlight.push_back(ms(t.nsecsElapsed()));
        inFlightCpu.push_back(threadCpuMs() - cpu);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  change during a save %d: %.2f ms\n", i, inFlight.back());
    }
    engine.flushHistory();
    if (QFileInfo(path).size() < bytes.size())
        return 1;
    std::printf("replaceNoteText, main thread: median %.2f ms, max %.2f ms (goal <= 5 ms)\n", median(mainThread),
        *std::max_element(mainThread.begin(), mainThread.end()));
    std::printf("replaceNoteText, main thread CPU time: median %.2f ms, max %.2f ms\n", median(mainThreadCpu),
        *std::max_element(mainThreadCpu.begin(), mainThreadCpu.end()));
    std::printf("replaceNoteText while a write is in flight, main thread: median %.2f ms, max %.2f ms (goal <= 5 ms)\n",
        median(inFlight), *std::max_element(inFlight.begin(), inFlight.end()));
    std::printf("replaceNoteText while a write is in flight, main thread CPU time: median %.2f ms, max %.2f ms\n",
        median(inFlightCpu), *std::max_element(inFlightCpu.begin(), inFlightCpu.end()));
    std::printf("replaceNoteText until the file is written: median %.1f ms, max %.1f ms\n", median(written),
        *std::max_element(written.begin(), written.end()));
    return 0;
}

// The main window's history list at 50,000 notes: the first paint of the list after the history is
// published, scrolling, and one search after the typing pause (its whole time and the main thread's
// share of it), with the search's total work (CPU time over every thread) beside one glibc memmem pass over
// the same bytes. Runs offscreen in private temporary folders.
#include "common/Appearance.h"
#include "common/TextFolding.h"
#include "dictation/AudioCapture.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/SidebarView.h"
#include "interface/main_window/model/HistoryListModel.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

QList<TranscriptionItem> makeHistory(int count)
{
    QRandomGenerator rng(42);
    const QStringList words { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "Brimvel", "работает",
        "быстро", "—", "«отлично»", "ёжик", "созвон", "клиент", "отчёт", "пятница", "Ещё", "встреча", "заметка" };
    QList<TranscriptionItem> history;
    QDateTime at = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        const int n = 5 + int(rng.bounded(150)); // about 600 characters on average
        QString text;
        for (int k = 0; k < n; ++k)
            text += words[int(rng.bounded(words.size()))] + (k % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        if (i % 997 == 0)
            text += QStringLiteral("Йогурт и кефир");
        const int secs = 3 + int(rng.bounded(600));
        const QString duration
            = secs < 60 ? QStringLiteral("%1 сек").arg(secs) : QStringLiteral("%1 мин").arg(secs / 60);
        history.append(TranscriptionItem { QUuid::createUuid(), at.toString(QStringLiteral("dd.MM.yyyy, HH:mm")), text,
            duration, std::nullopt, i < 3 ? std::optional<bool>(true) : std::nullopt });
        at = at.addSecs(-qint64(rng.bounded(4 * 3600)));
    }
    return history;
}

// Times the next paint of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cpuMs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A text as the note keeps it: a byte a character where each has one, else its UTF-16 units.
QByteArray heldBytes(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const int b = NoteText::byteFor(c.unicode());
        if (b < 0)
            return QByteArray(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
        out.append(char(b));
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir root;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(var, (root.path() + QLatin1Char('/') + QString::fromLatin1(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Appearance::shared().setOverride(Appearance::Scheme::Light);
    const int count = 50000;
    const QList<TranscriptionItem> history = makeHistory(count);
    qint64 chars = 0;
    for (const TranscriptionItem& item : history)
        chars += item.text.size();

    AudioCapture engine;
    ContentView view(engine, [] { return QStringLiteral("Fn"); });
    view.resize(990, 710);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    QListView* list = view.sidebar()->listView();

    // First paint of the list after the history is published.
    PaintWatch watch(list->viewport());
    QElapsedTimer t;
    t.start();
    engine.setHistory(history);
    const double publishMs = t.nsecsElapsed() / 1e6;
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double firstPaintMs = t.nsecsElapsed() / 1e6;

    // Scrolling: one page further, painted at once.
    std::vector<double> scroll;
    for (int i = 0; i < 60; ++i) {
        QElapsedTimer s;
        s.start();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + list->viewport()->height());
        list->viewport()->repaint();
        scroll.push_back(s.nsecsElapsed() / 1e6);
    }
    QElapsedTimer jump;
    jump.start();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    list->viewport()->repaint();
    const double jumpMs = jump.nsecsElapsed() / 1e6;

    // A note added at the top of 50,000.
    QElapsedTimer add;
    add.start();
    engine.addNote(QStringLiteral("Новая заметка"));
    const double addMs = add.nsecsElapsed() / 1e6;

    // A note read in place (the same notes, one changed): the list repaints that row only.
    QElapsedTimer read;
    read.start();
    engine.markAsRead(engine.history().at(1).id);
    const double readMs = read.nsecsElapsed() / 1e6;

    // The list model's own share of those two changes.
    // The lists are made the way the store makes them (a copy changed in one place) before the clock starts.
    HistoryListModel model;
    const NoteList published(history);
    model.setItems(published);
    NoteList changed = published;
    TranscriptionItem read1 = changed.at(1);
    read1.isUnread = false;
    changed.replace(1, read1);
    QElapsedTimer own;
    own.start();
    model.setItems(changed);
    const double ownChangeMs = own.nsecsElapsed() / 1e6;
    NoteList added = changed;
    added.prepend(TranscriptionItem { QUuid::createUuid(), QStringLiteral("01.01.2025, 10:00"), QStringLiteral("x"),
        QStringLiteral("1 сек"), std::nullopt, std::nullopt });
    own.restart();
    model.setItems(added);
    const double ownAddMs = own.nsecsElapsed() / 1e6;

    // Searches: from the end of the typing pause to the result applied; the main thread's share is
    // the start (snapshot, hand-off) plus the apply (model and list).
    MainWindowState& state = view.state();
    HistorySearch& search = state.search();
    auto runSearch = [&](const QString& query, double& totalMs, double& mainMs, int& found) {
        QElapsedTimer total;
        double startMs = 0;
        bool done = false;
        QMetaObject::Connection c2
            = QObject::connect(&search, &HistorySearch::filteredResultsChanged, [&] { done = true; });
        state.setSearchText(query);
        // Skip the pause itself: run the waiting search now, as its timer would.
        total.start();
        QElapsedTimer mainStart;
        mainStart.start();
        search.performSearch(query);
        startMs = mainStart.nsecsElapsed() / 1e6;
        double applyMs = 0;
        while (!done) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (done)
                applyMs = turn.nsecsElapsed() / 1e6;
        }
        totalMs = total.nsecsElapsed() / 1e6;
        mainMs = startMs + applyMs;
        found = int(search.filteredResults().size());
        QObject::disconnect(c2);
        state.setSearchText(QString());
        QCoreApplication::processEvents();
    };

    // The first search of the process folds its query, which builds the pages of the folding table it needs; a
    // search keeps no folded copy of the notes, so it has nothing else to do the first time.
    double coldTotal = 0, coldMain = 0;
    int coldFound = 0;
    runSearch(QStringLiteral("иогурт"), coldTotal, coldMain, coldFound);
    std::vector<double> warmTotals, warmMains;
    int warmFound = 0;
    const QStringList queries { QStringLiteral("йогурт"), QStringLiteral("ОТЧЕТ"), QStringLiteral("созвон клиент"),
        QStringLiteral("кефир"), QStringLiteral("zzz") };
    for (const QString& q : queries) {
        double a = 0, b = 0;
        runSearch(q, a, b, warmFound);
        warmTotals.push_back(a);
        warmMains.push_back(b);
    }

    // The search's total work against one memmem pass (glibc) over the same bytes for the folded query: the CPU
    // time of every thread of the process while the filter runs (the matching and the list of the notes found),
    // the matching alone on this thread, and the pass on this thread. Best of 5, the three taken in turn.
    const NoteList snapshot = engine.history();
    QList<QByteArray> bytes;
    bytes.reserve(snapshot.size());
    for (const TranscriptionItem& item : snapshot)
        bytes.append(heldBytes(item.text.toString()));
    struct Work {
        QString query;
        double searchMs = 1e9;
        double scanMs = 1e9;
        double memmemMs = 1e9;
        qsizetype found = 0;
        int memmemFound = 0;
    };
    std::vector<Work> work;
    for (const QString& q : queries + QStringList { QStringLiteral("е") }) {
        Work w { q };
        const QByteArray needle = heldBytes(TextFolding::fold(q));
        for (int round = 0; round < 5; ++round) {
            double c = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            w.found = HistorySearch::filter(snapshot, q).size();
            w.searchMs = std::min(w.searchMs, cpuMs(CLOCK_PROCESS_CPUTIME_ID) - c);
            c = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            const NoteText::FoldedQuery folded(q);
            qsizetype matched = 0;
            for (const TranscriptionItem& item : snapshot)
                matched += item.text.containsFolded(folded);
            w.scanMs = std::min(w.scanMs, cpuMs(CLOCK_THREAD_CPUTIME_ID) - c);
            if (matched != w.found)
                std::printf("the matching alone found %lld notes, the search %lld\n", static_cast<long long>(matched),
                    static_cast<long long>(w.found));
            c = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            int found = 0;
            for (const QByteArray& text : bytes)
                found += memmem(text.constData(), size_t(text.size()), needle.constData(), size_t(needle.size()))
                    != nullptr;
            w.memmemMs = std::min(w.memmemMs, cpuMs(CLOCK_THREAD_CPUTIME_ID) - c);
            w.memmemFound = found;
        }
        work.push_back(w);
    }

    // What a folded copy of every note would cost, the way the search once kept them: folding them all on one
    // thread, and the bytes they would hold.
    QElapsedTimer foldTimer;
    foldTimer.start();
    qint64 foldedBytes = 0;
    for (const TranscriptionItem& item : snapshot)
        foldedBytes += NoteText(TextFolding::fold(item.text.toString())).heldBytes();
    const double foldAllMs = foldTimer.nsecsElapsed() / 1e6;

    std::printf("history: %d notes, %.1f M characters\n", count, chars / 1e6);
    std::printf("publish (setHistory, list model updated): %.1f ms\n", publishMs);
    std::printf("first list paint after publishing: %.1f ms\n", firstPaintMs);
    std::printf("scroll one page, repainted: median %.2f ms, max %.2f ms; jump to the middle %.2f ms\n", median(scroll),
        *std::max_element(scroll.begin(), scroll.end()), jumpMs);
    std::printf("note added at the top: %.1f ms\n", addMs);
    std::printf("note marked read in place: %.1f ms\n", readMs);
    std::printf("list model's share: change in place %.2f ms, note added %.2f ms\n", ownChangeMs, ownAddMs);
    std::printf("first search of the process (builds the pages of the folding table it needs): %.1f ms, main thread "
                "%.2f ms, %d found\n",
        coldTotal, coldMain, coldFound);
    std::printf("later searches: median %.1f ms (max %.1f), main thread median %.2f ms (max %.2f)\n",
        median(warmTotals), *std::max_element(warmTotals.begin(), warmTotals.end()), median(warmMains),
        *std::max_element(warmMains.begin(), warmMains.end()));
    std::printf("search's work (CPU, best of 5) against one memmem pass over the same bytes (goal: within 1.5x):\n"
                "  query: whole search, every thread (matching + list of the notes found) / matching alone, one "
                "thread / memmem, one thread\n");
    double worstWhole = 0, worstScan = 0;
    for (const Work& w : work) {
        worstWhole = std::max(worstWhole, w.searchMs / w.memmemMs);
        worstScan = std::max(worstScan, w.scanMs / w.memmemMs);
        std::printf("  \"%s\": %.1f / %.1f / %.1f ms = %.2fx / %.2fx (%lld notes found; memmem, which does not fold, "
                    "%d)\n",
            qPrintable(w.query), w.searchMs, w.scanMs, w.memmemMs, w.searchMs / w.memmemMs, w.scanMs / w.memmemMs,
            static_cast<long long>(w.found), w.memmemFound);
    }
    std::printf("  worst: whole search %.2fx, matching %.2fx\n", worstWhole, worstScan);
    std::printf("a folded copy of every note, as the search once kept: %.1f ms to fold on one thread, %.1f MB held\n",
        foldAllMs, foldedBytes / 1e6);
    engine.flushHistory();
    return 0;
}

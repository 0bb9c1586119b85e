// The dashboard over a large history: the calculation of each period over 10,000 notes, and what a
// refresh costs the main thread (the call itself and the hand-back of the figures).
#include "dashboard/DashboardStatsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace {

// The seed is fixed, so lengths and words repeat from run to run, while identifiers and dates do
// not. Notes go from now backwards, newest first, with gaps of under four hours; at two hours on
// average, 10,000 notes reach back some 830 days.
QList<TranscriptionItem> makeHistory(int count)
{
    QRandomGenerator rng(42);
    const QStringList words { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "Brimvel", "работает",
        "быстро", "—", "«отлично»", "ёжик" };
    QList<TranscriptionItem> history;
    QDateTime at = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        // Between 5 and 304 words, with a full stop after every twelfth.
        const int n = 5 + int(rng.bounded(300));
        QString text;
        for (int k = 0; k < n; ++k)
            text += words[int(rng.bounded(words.size()))] + (k % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        // From 3 to 602 seconds, stored as display text with minutes rounded down: 125 seconds
        // become "2 мин".
        const int secs = 3 + int(rng.bounded(600));
        const QString duration
            = secs < 60 ? QStringLiteral("%1 сек").arg(secs) : QStringLiteral("%1 мин").arg(secs / 60);
        history.append(TranscriptionItem { QUuid::createUuid(), at.toString(QStringLiteral("dd.MM.yyyy, HH:mm")), text,
            duration, 1.0 + rng.bounded(40.0), false });
        at = at.addSecs(-qint64(rng.bounded(4 * 3600)));
    }
    return history;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QList<TranscriptionItem> history = makeHistory(10000);
    // One moment shared by the direct calculations, so the periods do not shift between rounds.
    const QDateTime now = QDateTime::currentDateTime();

    DashboardCalculator::calculate(history, StatsRange::All, now); // warm up
    double bestTogether = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        // The result is dropped, since the time alone matters here. The best of five is kept
        // because other load on the machine can only add to a round.
        DashboardCalculator::calculatePeriods(history, now);
        bestTogether = std::min(bestTogether, t.nsecsElapsed() / 1e6);
    }
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer total;
        total.start();
        // Has room for exactly three periods, and the printed line names them week, month, all; a
        // change to allCases has to be matched here.
        double each[3];
        int i = 0;
        for (const StatsRange r : StatsRanges::allCases()) {
            QElapsedTimer t;
            t.start();
            DashboardCalculator::calculate(history, r, now);
            each[i++] = t.nsecsElapsed() / 1e6;
        }
        const double all = total.nsecsElapsed() / 1e6;
        // Prints whenever a round beats the earlier ones, so there can be several lines and the
        // last of them is the best.
        if (all < best) {
            best = all;
            std::printf(
                "calculate over 10,000 notes: week %.1f ms, month %.1f ms, all %.1f ms\n", each[0], each[1], each[2]);
        }
    }
    std::printf("three separate calls (best of 5): %.1f ms\n", best);
    std::printf(
        "all three periods in one job, as a refresh runs them (best of 5): %.1f ms (goal < 100 ms)\n", bestTogether);

    // Declared before the store, so it is destroyed after it and remains valid for a calculation
    // that is still running. It is atomic because the worker raises it while the main thread reads
    // it.
    std::atomic<int> done { 0 };
    // Wraps the normal calculation and raises the counter afterwards, which tells the main thread
    // that the figures are ready.
    DashboardStatsStore store({}, [&done](const NoteList& h, const QDateTime& at) {
        auto v = DashboardCalculator::calculatePeriods(h, at);
        ++done;
        return v;
    });
    double firstCall = 0, worstCall = 0, worstHandBack = 0;
    // The list the application hands over (a shared NoteList), a note added before each refresh.
    NoteList h(history);
    for (int round = 0; round < 5; ++round) {
        TranscriptionItem added = history[round];
        // A new identifier makes the copied note a separate one, so the store gets a list that has
        // really changed.
        added.id = QUuid::createUuid();
        h.prepend(added);
        // Cleared before the refresh, or the wait below would pass on the previous round's count.
        done = 0;
        QElapsedTimer t;
        t.start();
        store.refresh(h);
        // The first call is kept apart because starting the thread would otherwise dominate the
        // worst case.
        if (round == 0)
            firstCall = t.nsecsElapsed() / 1e6; // starts the store's worker thread
        else
            worstCall = std::max(worstCall, t.nsecsElapsed() / 1e6);
        // Sleeps without handling events, so the hand-back stays queued and can be timed by itself
        // below.
        while (done < 1)
            QThread::msleep(1);
        QThread::msleep(5); // let the job post its hand-back
        t.restart();
        QCoreApplication::processEvents();
        worstHandBack = std::max(worstHandBack, t.nsecsElapsed() / 1e6);
        // Checks that the timed event pass did deliver this round's figures: the total must match
        // the list, which grows by one note per round. If not, the hand-back time means little,
        // and a line says so.
        if (store.byRange().value(StatsRange::All).totalNotes != h.size())
            std::printf("hand-back not delivered in round %d\n", round);
    }
    QElapsedTimer t;
    t.start();
    // The same list again and again, the case with nothing new to calculate. A single call is too
    // short to time well, so 1,000 are averaged: 2 ms in total print as 0.0020 ms per call.
    for (int i = 0; i < 1000; ++i)
        store.refresh(h);
    const double unchanged = t.nsecsElapsed() / 1e6 / 1000;
    std::printf("main thread per refresh: call %.3f ms (worst of 4; the very first, which starts the worker, %.3f ms), "
                "hand-back %.3f ms (worst of 5), unchanged history %.4f ms (goal < 1 ms)\n",
        worstCall, firstCall, worstHandBack, unchanged);
    return 0;
}

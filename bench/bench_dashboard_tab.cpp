// The dashboard tab shown over 50,000 notes: what a period switch costs the main thread, from the
// picker's click to the repainted page (taking the stored figures, comparing them, handing them to
// the charts and painting every card), and how long the tab takes to come on screen.
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/DashboardView.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/UISegmented.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

QList<TranscriptionItem> makeHistory(int count)
{
    QRandomGenerator rng(42);
    const QStringList words { "сегодня", "мы", "обсуждали", "проект", "и", "решили", "что", "всё", "работает", "быстро",
        "—", "«отлично»", "ёжик" };
    QList<TranscriptionItem> history;
    QDateTime at = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        const int n = 5 + int(rng.bounded(300));
        QString text;
        for (int k = 0; k < n; ++k)
            text += words[int(rng.bounded(words.size()))] + (k % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        const int secs = 3 + int(rng.bounded(600));
        const QString duration
            = secs < 60 ? QStringLiteral("%1 сек").arg(secs) : QStringLiteral("%1 мин").arg(secs / 60);
        history.append(TranscriptionItem { QUuid::createUuid(), at.toString(QStringLiteral("dd.MM.yyyy, HH:mm")), text,
            duration, 1.0 + rng.bounded(40.0), false });
        at = at.addSecs(-qint64(rng.bounded(600)));
    }
    return history;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    // The engine saves its history: into folders of this run, never the user's.
    QTemporaryDir root;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(var, (root.path() + QLatin1Char('/') + QString::fromLatin1(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AudioCapture engine;
    engine.setHistory(makeHistory(50000));
    DashboardStatsStore store;
    store.refresh(engine.history(), engine.historyRevision());
    QElapsedTimer wait;
    wait.start();
    while (store.byRange().isEmpty() && wait.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("three periods over 50,000 notes computed in the background: %lld ms\n", qint64(wait.elapsed()));

    QElapsedTimer shown;
    shown.start();
    DashboardView view(engine, store);
    view.resize(760, 1000);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the dashboard window was never shown\n");
        return 1;
    }
    view.viewport()->repaint();
    std::printf("tab built, shown and painted: %.2f ms\n", shown.nsecsElapsed() / 1e6);
    // Let the reveal animations end, so the switches below paint the final marks.
    if (!QTest::qWaitFor(
            [&] { return !view.section()->activity()->isRevealRunning() && !view.sparkline()->isRising(); })) {
        std::fprintf(stderr, "the reveal animations never ended\n");
        return 1;
    }

    UISegmented* picker = view.section()->periodPicker();
    QList<double> switches;
    for (int round = 0; round < 30; ++round) {
        const int index = (round + 1) % 3;
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->segmentRect(index).center().toPoint());
        // Lay out and paint what changed, as the next frame would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view.widget()->repaint();
        switches << t.nsecsElapsed() / 1e6;
    }
    std::printf("period switch on the main thread (click, figures, charts, full repaint), median of 30: %.2f ms, "
                "worst %.2f ms\n",
        median(switches), *std::max_element(switches.begin(), switches.end()));
    return 0;
}

/*
 * Drives the dashboard tab and its charts as real widgets and checks the texts, geometry and
 * states they show. Notes go into an engine, a stats store turns them into figures per period, and
 * the view reads both, while update downloads come from a loopback HTTP server. The store's
 * results and the animations arrive through the event loop, so those checks wait with QTRY macros,
 * and checks right after a call or click expect a synchronous effect. The chart tests skip that
 * chain and feed hand-made figures to charts in a plain host widget.
 */
#include "../interface/Screenshot.h"
#include "app/AppTranslator.h"
#include "app/update/UpdateController.h"
#include "common/Appearance.h"
#include "common/Palette.h"
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/ChartCard.h"
#include "dashboard/ui/DashboardCharts.h"
#include "dashboard/ui/DashboardView.h"
#include "dictation/AudioCapture.h"
#include "dictation/UpdateInfo.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UISegmented.h"
#include "support/LoopbackHttpServer.h"
#include "support/UpdateControllerTestAccess.h"

#include <QApplication>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

namespace {

// The fixed present for both the seeded dates and the store's clock. The two have to agree, or the
// notes would drift out of the week and month being counted as the real date moves on.
const QDateTime kNow(QDate(2025, 12, 17), QTime(15, 0));

// A history over the last six weeks: one to four notes a day at varied hours, of varied lengths.
QList<TranscriptionItem> seededHistory()
{
    // Everything is derived from the day and note index, without random numbers, so each run and
    // each screenshot gets the same figures apart from the ids.
    QList<TranscriptionItem> items;
    const QString words = QStringLiteral("Созвон с командой: обсудили релиз и перенесли демо на пятницу. ");
    for (int day = 0; day < 42; ++day) {
        // The count repeats 3, 0, 2, 4, 1 over five days, so one day in five has no notes. The 42
        // days give 83 notes in all.
        const int count = (day * 7 + 3) % 5;
        for (int k = 0; k < count; ++k) {
            // Goes back 0 to 13 hours from 15:00, so the earliest note is at 02:00 and none slips
            // into the previous day. Notes within a day are not always newest first: day 2 yields
            // 05:00 and then 15:00.
            const QDateTime at = kNow.addDays(-day).addSecs(-3600 * ((day * 5 + k * 4) % 14));
            TranscriptionItem item;
            item.id = QUuid::createUuid();
            item.date = at.toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
            // One to nine repeats of the sentence; below, durations run from 20 to 109 seconds and
            // speedups from 1.0 to 2.5 in steps of 0.5.
            item.text = words.repeated(1 + (day * 3 + k * 5) % 9);
            item.duration = QStringLiteral("%1 сек").arg(20 + (day * 11 + k) % 90);
            item.speedup = 1.0 + ((day + k) % 4) * 0.5;
            item.isUnread = false;
            items << item;
        }
    }
    return items;
}

// Sends a real mouse click to the middle of a segment, so the control's own hit testing is covered
// too. The segment needs its final geometry by then, which is why callers show the window first.
void clickSegment(UISegmented* segmented, int index)
{
    const QPoint at = segmented->segmentRect(index).center().toPoint();
    QTest::mouseClick(segmented, Qt::LeftButton, {}, at);
}

} // namespace

class TstDashboardView : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    // Declared in dependency order: the engine is given a raw pointer to the controller, and the
    // view is built over the engine and the store. Implicit destruction runs in reverse, the same
    // order as in cleanup().
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<DashboardStatsStore> m_store;
    std::unique_ptr<DashboardView> m_view;

    // A failed QVERIFY returns only from this helper, not from the test that called it; the test
    // is marked failed but carries on with its next line.
    void showView()
    {
        m_view->resize(760, 2000);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Fills the engine and waits for the first figures. The wait only tests that the store holds
    // something, so it is meaningful just once per store; a second call would pass at once on the
    // old figures. init() makes a fresh store for each test.
    void seed()
    {
        m_engine->setHistory(seededHistory());
        // The store of this test follows no engine: the fixture refreshes it as the program's store would be.
        m_store->refresh(m_engine->history(), m_engine->historyRevision());
        QTRY_VERIFY(!m_store->byRange().isEmpty());
    }

private Q_SLOTS:
    // Runs once, before the first init(), so the release variables already point at the loopback
    // server when any UpdateController is built. Russian is installed because the tests compare
    // against Russian texts.
    void initTestCase()
    {
        QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel-test");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "app");
        qputenv("BRIMVEL_RELEASE_API_URL", m_server.baseUrl().toUtf8());
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
    void init()
    {
        // Set again before every test and data row, since the screenshot rows apply looks of their
        // own and the ring test compares painted pixels with a palette colour.
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_updates = std::make_unique<UpdateController>();
        m_engine = std::make_unique<AudioCapture>(EngineLinks { .updates = m_updates.get() });
        // Makes each test start from an empty history, whatever the new engine holds after
        // construction.
        m_engine->clearAllHistory();
        m_store = std::make_unique<DashboardStatsStore>([] { return kNow; });
        m_view = std::make_unique<DashboardView>(*m_engine, *m_store);
    }
    void cleanup()
    {
        // Takes things down against the order of init(): the view before the store and engine it
        // was built over, and the engine before the controller it points to. The server lives
        // through the whole class, so its routes are cleared to keep one test's responses out of
        // the next.
        m_view.reset();
        m_store.reset();
        m_engine->flushHistory();
        m_engine.reset();
        m_updates.reset();
        m_server.clearRoutes();
    }

    void emptyHistory()
    {
        showView();
        DashboardChartsSection* s = m_view->section();
        QStringList values;
        for (StatCard* card : s->statCards())
            values << card->value();
        // The cards have to show definite values without any notes. The test itself never
        // refreshes the store, so this also covers the time before a first result.
        QCOMPARE(values, (QStringList { "35.0x", "0", "0.0", "0", "0", "НЕТ ДАННЫХ" }));
        QVERIFY(!m_view->heroLabel()->isVisible());
        QVERIFY(!m_view->updatePill()->isVisible());
        for (ChartCard* chart :
            QList<ChartCard*> { s->activity(), s->timeOfDay(), s->tempo(), s->weekday(), s->sizes(), s->recentNotes() })
            QVERIFY2(chart->showsPlaceholder(), qPrintable(chart->title()));
        // Level progress is meaningful at zero notes, so this chart draws itself where the six
        // above fall back to a placeholder.
        QVERIFY(!s->level()->showsPlaceholder());
        // Seven zero bars without numbers; the tempo picker still works under an empty chart.
        QCOMPARE(s->weeklyTrend()->annotations(), QStringList(7, QString()));
        s->tempo()->picker()->setSelection(int(TempoMetric::Speed));
        QCOMPARE(s->tempo()->metric(), TempoMetric::Speed);
        QTRY_COMPARE(m_view->heroNumber()->text(), QStringLiteral("0.00"));
    }

    void periodSwitch()
    {
        seed();
        showView();
        // A copy of the published figures for all periods. Switching the period should only pick
        // another entry from it, so the view can be compared without waiting.
        const auto figures = m_store->byRange();
        QCOMPARE(m_view->stats(), figures.value(StatsRange::Week));
        QCOMPARE(m_view->section()->activity()->dateLabels().size(), 7);
        QCOMPARE(m_view->levelBadge()->text(), figures.value(StatsRange::Week).levelName);

        clickSegment(m_view->section()->periodPicker(), 1);
        QCOMPARE(m_view->chartRange(), StatsRange::Month);
        QCOMPARE(m_view->stats(), figures.value(StatsRange::Month));
        // Labels stand on days 0, 7, 14, 21 and 28 of the step count, hence 5 for 30 days; 84 days
        // at a step of 14 give 6.
        QCOMPARE(m_view->section()->activity()->dateLabels().size(), 5); // every 7 of 30 days

        clickSegment(m_view->section()->periodPicker(), 2);
        QCOMPARE(m_view->stats(), figures.value(StatsRange::All));
        QCOMPARE(m_view->section()->activity()->dateLabels().size(), 6); // every 14 of 84 days

        clickSegment(m_view->section()->periodPicker(), 0);
        QCOMPARE(m_view->stats(), figures.value(StatsRange::Week));
        // The same period again: equal figures are not put on screen twice.
        const int replaced = m_view->statsReplacements();
        clickSegment(m_view->section()->periodPicker(), 0);
        // Emitted by hand with unchanged figures: the view has to compare before replacing, or
        // each signal would restart its display for nothing.
        Q_EMIT m_store->byRangeChanged();
        QCOMPARE(m_view->statsReplacements(), replaced);
        // After all the switching the store still stands on the same history, day and revision.
        QCOMPARE(m_store->computedSignature(),
            DashboardStatsStore::signature(m_engine->history(), kNow.date(), m_engine->historyRevision()));
    }

    void newAndEditedNotesReachTheFigures()
    {
        // The way the program runs: the store follows the engine's history, and the tab observes the store.
        m_store->follow(*m_engine);
        // Comes after follow(), so that the change itself triggers the refresh; nothing in this
        // test calls refresh() directly.
        m_engine->setHistory(seededHistory());
        showView();
        // The view starts on the week, yet totalNotes is expected to equal the size of the whole
        // six-week history: this figure is not cut to the period.
        QTRY_COMPARE(m_view->stats().totalNotes, int(m_engine->history().size()));
        const DashboardCalculator before = m_view->stats();
        // A note added while the tab is shown.
        m_engine->addNote(QStringLiteral("Новая заметка"));
        QTRY_COMPARE(m_view->stats().totalNotes, before.totalNotes + 1);

        // A note edited: same count, same ids and dates; the characters and pages follow the new text.
        const DashboardCalculator added = m_view->stats();
        // Only the text changes here. A refresh without a revision ignores such an edit, so new
        // page figures depend on the followed engine's change being told apart by more than ids
        // and dates.
        m_engine->replaceNoteText(m_engine->history().first().id, QStringLiteral("слово ").repeated(2000));
        QTRY_VERIFY(m_view->stats().a4Pages != added.a4Pages);
        QCOMPARE(m_view->stats().totalNotes, added.totalNotes);
    }

    void updateOffer()
    {
        showView();
        UpdatePill* pill = m_view->updatePill();
        QVERIFY(!pill->isVisible());
        // A download that keeps going until it is cancelled.
        LoopbackHttpServer::Response endless;
        endless.body = QByteArray(64 * 1024, 'x');
        // Repeating the body in 16 KiB chunks every 50 ms keeps the download running through the
        // checks and the screenshot, so it can end only by being cancelled.
        endless.repeatTo = LoopbackHttpServer::Response::kEndless;
        endless.chunkSize = 16 * 1024;
        endless.chunkDelayMs = 50;
        m_server.route("GET", "/dl/app.AppImage", endless);
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("v9.0"), QStringLiteral("FOX"),
                m_server.baseUrl() + QStringLiteral("/dl/app.AppImage"), QString(64, QLatin1Char('0')) });
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->text(), QStringLiteral("Доступна FOX"));

        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        // Checked with no event loop turn in between: the click has to start the download and
        // switch the pill synchronously.
        QVERIFY(m_engine->isDownloadingUpdate());
        QVERIFY(pill->isDownloading());
        QCOMPARE(pill->text(), m_engine->updateProgressText());
        // The pill widens to fit the progress text and the cancel area. Clicking before it has its
        // full width could miss that area.
        QTRY_VERIFY(!pill->cancelRect().isEmpty() && pill->width() >= pill->sizeHint().width());
        QVERIFY(!Screenshot::save(m_view->widget(), QStringLiteral("dashboard_update_downloading")).isEmpty());
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->cancelRect().center());
        QVERIFY(!m_engine->isDownloadingUpdate());
        QCOMPARE(pill->text(), QStringLiteral("Доступна FOX"));

        // A failed download says so and offers the download again.
        m_server.route("GET", "/dl/app.AppImage", LoopbackHttpServer::Response::text("gone", 404));
        // The same route now answers 404, and the click after the failure has to start another
        // attempt instead of only clearing the message.
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QTRY_VERIFY(pill->showsFailure());
        QCOMPARE(pill->text(), QStringLiteral("Не удалось скачать. Повторить FOX"));
        QTRY_VERIFY(pill->width() >= pill->sizeHint().width());
        QVERIFY(!Screenshot::save(m_view->widget(), QStringLiteral("dashboard_update_failed")).isEmpty());
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        QVERIFY(m_engine->isDownloadingUpdate());
        // Waits for the retry to fail as well, so no download is running when the offer is
        // withdrawn below.
        QTRY_VERIFY(pill->showsFailure());

        UpdateControllerTestAccess::setUpdateInfo(*m_updates, std::nullopt);
        QVERIFY(!pill->isVisible());
    }

    void charts()
    {
        // Built apart from the tab, over hand-made figures.
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* recent = new RecentNotesChart;
        auto* activity = new ActivityChart;
        auto* level = new LevelProgressChart;
        auto* weekday = new WeekdayRhythmChart;
        auto* sizes = new SizeDonutChart;
        auto* trend = new WeeklyTrendChart;
        // Adding a chart to the layout makes the host its parent, so the charts created with new
        // are deleted along with the host.
        for (QWidget* w : QList<QWidget*> { recent, activity, level, weekday, sizes, trend })
            layout->addWidget(w);

        QList<TimelinePoint> notes;
        for (qint64 c : { 120, 480, 480, 60 })
            notes << TimelinePoint { kNow, c, 1, 1 };
        recent->setData(notes);
        // The value 480 occurs at indexes 1 and 2, and the first one is the peak. The total is 120
        // + 480 + 480 + 60 = 1140.
        QCOMPARE(recent->peakIndex(), std::optional<int>(1));
        QCOMPARE(recent->totalText(), QStringLiteral("1140"));

        QList<ActivityPoint> days;
        const int counts[] = { 0, 3, 1, 3, 0, 0, 2 };
        // Oldest day first: i = 0 is 11 December and i = 6 is the 17th. The counts add up to 9,
        // and the scale's top of 5 leaves room above the largest count, 3.
        for (int i = 0; i < 7; ++i)
            days << ActivityPoint { kNow.addDays(i - 6), counts[i] };
        activity->setData(days, StatsRange::Week);
        QCOMPARE(activity->scaleTop(), 5.0);
        QCOMPARE(activity->peak(), 3);
        QCOMPARE(activity->totalText(), QStringLiteral("9"));
        QCOMPARE(activity->dateLabels().size(), 7);
        QCOMPARE(activity->dateLabels().first(), QLocale().toString(days.first().date.date(), QStringLiteral("d MMM")));

        level->setData(LevelProgress { 12, 21, QStringLiteral("ЛЮБИТЕЛЬ"), false });
        // The remainder is the target less the current count: 21 − 12 = 9.
        QCOMPARE(level->remainingLine(), QStringLiteral("ОСТАЛОСЬ 9 ДО ЛЮБИТЕЛЬ"));

        QList<DayTrendStat> week;
        for (const char* d : { "ПН", "ВТ", "СР", "ЧТ", "ПТ", "СБ", "ВС" })
            week << DayTrendStat { QString::fromUtf8(d), 0, 0 };
        week[0].count = 3;
        week[0].chars = 450;
        week[6].count = 2;
        weekday->setData(week);
        trend->setData(week);
        // Before they come on screen the numbers of days with notes read 0 and the others are empty.
        QCOMPARE(weekday->annotations(), (QStringList { "0", "", "", "", "", "", "0" }));

        sizes->setData({ { "<100", 3 }, { "100-300", 9 }, { "300-800", 9 }, { "800-2000", 1 }, { "2000+", 0 } });
        // Two buckets tie at 9, and the earlier one is named in the centre.
        QCOMPARE(sizes->topIndex(), 1);
        QCOMPARE(sizes->centreText(), QStringLiteral("100-300"));

        host.resize(520, 1400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(!weekday->isRevealRunning() && !level->isRevealRunning() && !trend->isRevealRunning());
        QCOMPARE(weekday->annotations(), (QStringList { "3", "", "", "", "", "", "2" }));
        const double w = level->canvas()->width();
        // The bar takes 12/21 of the canvas, at least 4 px and at most the width less 2 px. On a
        // canvas 420 px wide that is 240 px.
        QCOMPARE(level->barGeometry().first, std::max(4.0, std::min(w * 12 / 21, w - 2)));
        // The weekly trend: notes, then characters as a new chart.
        QCOMPARE(trend->annotations().first(), QStringLiteral("3"));
        clickSegment(trend->picker(), 1);
        QCOMPARE(trend->metric(), TrendMetric::Characters);
        QCOMPARE(trend->annotations().first(), QStringLiteral("450"));

        level->setData(LevelProgress { 420, 420, QStringLiteral("ЛЕГЕНДА"), true });
        // With the flag for the top level set, a closing line replaces the remainder, which would
        // be 420 − 420 = 0.
        QCOMPARE(level->remainingLine(), QStringLiteral("ВЫ ДОСТИГЛИ ВЕРШИНЫ"));
        // The card loses its bar's room on the next layout pass.
        QTRY_COMPARE(level->height(), level->sizeHint().height());
        QVERIFY(!Screenshot::save(&host, QStringLiteral("dashboard_charts_fixture")).isEmpty());
    }

    // The hero's number and its label share a baseline.
    void heroBaseline()
    {
        seed();
        showView();
        QTRY_VERIFY(m_view->heroLabel()->isVisible());
        // Lets the count-up finish first, so that the geometry is measured on the final number.
        QTRY_VERIFY(!m_view->heroNumber()->isCounting());
        // Each baseline is relative to its own widget. Adding the widget's vertical offset within
        // the view brings both into one coordinate system, where they may differ by half a pixel
        // at most.
        auto baselineIn
            = [this](QWidget* w, double baseline) { return w->mapTo(m_view.get(), QPoint(0, 0)).y() + baseline; };
        const double number = baselineIn(m_view->heroNumber(), m_view->heroNumber()->baseline());
        const double label = baselineIn(m_view->heroLabel(), m_view->heroLabel()->baseline());
        QVERIFY2(std::abs(number - label) <= 0.5, qPrintable(QStringLiteral("%1 against %2").arg(number).arg(label)));
    }

    // The ring's stroke is centred on a 106 px circle: 16 px wide, it covers 122 px across, unclipped;
    // the level card at the top level keeps no room for a bar.
    void ringAndLevelGeometry()
    {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* sizes = new SizeDonutChart;
        auto* level = new LevelProgressChart;
        layout->addWidget(sizes);
        layout->addWidget(level);
        // One bucket only: a whole ring in the highlight colour.
        sizes->setData({ { "<100", 0 }, { "100-300", 5 }, { "300-800", 0 }, { "800-2000", 0 }, { "2000+", 0 } });
        level->setData(LevelProgress { 12, 21, QStringLiteral("ЛЮБИТЕЛЬ"), false });
        host.resize(520, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(!sizes->isRevealRunning());
        // Grabbed only after the reveal has ended, as a partly drawn ring would give a smaller
        // box. Distances are counted in image pixels, so the expected 122 assumes a device pixel
        // ratio of 1.
        const QImage image = sizes->canvas()->grab().toImage();
        const QColor ring = Palette::uiWarn().resolved();
        QRect painted;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < std::min(image.width(), 131); ++x) { // left of the legend
                const QColor c = image.pixelColor(x, y);
                // Sums the differences of the three channels and accepts less than 60, which takes
                // in slightly blended pixels but not the background. The accepted pixels are
                // united into one bounding box, and the 1 px tolerance below allows for smoothed
                // edges.
                if (std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green())
                        + std::abs(c.blue() - ring.blue())
                    < 60)
                    painted |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(painted.isValid());
        QVERIFY2(std::abs(painted.width() - 122) <= 1 && std::abs(painted.height() - 122) <= 1,
            qPrintable(QStringLiteral("the ring covers %1×%2").arg(painted.width()).arg(painted.height())));

        QCOMPARE(level->canvas()->height(), 58);
        const int withBar = level->height();
        level->setData(LevelProgress { 420, 420, QStringLiteral("ЛЕГЕНДА"), true });
        const int countHeight = int(std::ceil(QFontMetricsF(chartFont(30, QFont::Bold)).height()));
        // The canvas changes height at once, from 58 px to one line of the count's font. The card
        // follows on a later layout pass and has to shrink by exactly the same amount, hence the
        // waiting comparison after it.
        QCOMPARE(level->canvas()->height(), countHeight);
        QTRY_COMPARE(level->height(), withBar - (58 - countHeight));
    }

    void countingNumber()
    {
        AnimatedNumberText number(44, Palette::uiInk());
        number.show();
        QVERIFY(QTest::qWaitForWindowExposed(&number));
        QSignalSpy shown(&number, &AnimatedNumberText::displayedChanged);
        // A decimal comma is accepted, and the text always shows a point and two decimals: "12,5"
        // ends as 12.50.
        number.setValue(QStringLiteral("12,5"));
        // The signal is read without running the event loop, so setValue() has to show its first
        // step synchronously; otherwise the spy would still be empty here.
        QCOMPARE(QString::number(shown.first().first().toDouble(), 'f', 2), QStringLiteral("0.61"));
        QTRY_VERIFY(!number.isCounting());
        QCOMPARE(number.text(), QStringLiteral("12.50"));
        QCOMPARE(shown.last().first().toDouble(), 12.5);
        // Bounds the number of display updates for one count-up.
        QVERIFY(shown.count() <= 60);
        // A new target while counting: the text ends on the new target.
        number.setValue(QStringLiteral("1,5"));
        QVERIFY(number.isCounting());
        // Text that is not a number counts as 0, so the animation turns back from 1.5 and ends on
        // 0.00.
        number.setValue(QStringLiteral("abc"));
        QTRY_VERIFY(!number.isCounting());
        QCOMPARE(number.text(), QStringLiteral("0.00"));
        // Within 0.001 of the number shown: set at once.
        number.setValue(QStringLiteral("0.0005"));
        QVERIFY(!number.isCounting());
        QCOMPARE(number.displayed(), 0.0005);
    }

    void screenshots_data() { Screenshot::addLooks(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString suffix = Screenshot::applyLook(language, dark);
        // The view is built in the language it shows.
        m_view = std::make_unique<DashboardView>(*m_engine, *m_store);
        // Follows the rebuild of the view, so the new view receives the figures through the
        // store's change signal.
        seed();
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("v9.0"), QStringLiteral("FOX"),
                m_server.baseUrl() + QStringLiteral("/dl/app.AppImage"), QString() });
        showView();
        clickSegment(m_view->section()->periodPicker(), 1);
        // The picture is taken only when the number, the charts and the sparkline have come to
        // rest; otherwise it would catch a random animation frame.
        QTRY_COMPARE(m_view->heroNumber()->text(), QString::number(m_view->stats().hoursSaved.toDouble(), 'f', 2));
        QTRY_VERIFY(
            !m_view->section()->activity()->isRevealRunning() && !m_view->section()->level()->isRevealRunning());
        QTRY_VERIFY(!m_view->sparkline()->isRising());
        QVERIFY(!Screenshot::save(m_view->widget(), QStringLiteral("dashboard_") + suffix).isEmpty());
        // init() resets the colour scheme but not the language, so the row puts Russian back
        // itself.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
};

// Widgets need a full QApplication, which this macro creates. The moc output is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstDashboardView)
#include "tst_dashboard_view.moc"

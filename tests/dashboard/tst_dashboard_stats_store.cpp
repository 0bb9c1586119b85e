#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

TranscriptionItem note(const QString& date, const QString& text = QStringLiteral("слово"))
{
    return TranscriptionItem { QUuid::createUuid(), date, text, QStringLiteral("10 сек"), 2.0, true };
}

// A store over a clock the test moves and a calculation that counts its calls.
struct Fixture {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(QDate(2025, 12, 17), QTime(15, 0));
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<DashboardStatsStore> store;

    Fixture()
    {
        auto clock = now;
        auto counter = calls;
        store = std::make_unique<DashboardStatsStore>([clock] { return *clock; },
            [counter](const NoteList& h, const QDateTime& at) {
                ++*counter;
                return DashboardCalculator::calculatePeriods(h, at);
            });
    }

    QMap<StatsRange, DashboardCalculator> expected(const NoteList& history) const
    {
        QMap<StatsRange, DashboardCalculator> m;
        for (const StatsRange r : StatsRanges::allCases())
            m.insert(r, DashboardCalculator::calculate(history, r, *now));
        return m;
    }

    // Refreshes with a history of its own and waits for its figures: every job queued before it has
    // then run and been handed back, so the counts below are final.
    void settle()
    {
        const QList<TranscriptionItem> sentinel { note(QStringLiteral("01.01.2001, 01:01")) };
        store->refresh(sentinel);
        QTRY_COMPARE(store->computedSignature(), DashboardStatsStore::signature(sentinel, now->date()));
    }
};

} // namespace

class TstDashboardStatsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRefreshOfAnEmptyHistoryPublishes()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        f.store->refresh({});
        QVERIFY(spy.wait());
        QCOMPARE(f.store->byRange().size(), 3);
        for (const StatsRange r : StatsRanges::allCases())
            QCOMPARE(f.store->byRange().value(r), DashboardCalculator::empty());
        QVERIFY(f.store->computedSignature() != 0);
        QCOMPARE(f.calls->load(), 1);
    }

    void aNewRevisionComputesAnEditedText()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        QList<TranscriptionItem> history { note("17.12.2025, 10:00"), note("16.12.2025, 09:00") };
        f.store->refresh(history, 7);
        QVERIFY(spy.wait());
        // The same count, ids and dates, another text: the notes store's new revision brings it in.
        history[1].text = QStringLiteral("слово ").repeated(900);
        f.store->refresh(history, 8);
        QVERIFY(spy.wait());
        QCOMPARE(f.store->byRange(), f.expected(history));
        QVERIFY(f.store->byRange().value(StatsRange::All).a4Pages
            != f.expected({ note("17.12.2025, 10:00"), note("16.12.2025, 09:00") }).value(StatsRange::All).a4Pages);
        // The same revision again computes nothing.
        const int calls = f.calls->load();
        f.store->refresh(history, 8);
        f.settle();
        QCOMPARE(f.calls->load(), calls + 1); // only the settling job
    }

    void onlyANewSignatureComputes()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        QList<TranscriptionItem> history { note("17.12.2025, 10:00"), note("16.12.2025, 09:00") };
        f.store->refresh(history);
        QVERIFY(spy.wait());
        QCOMPARE(f.calls->load(), 1);
        QCOMPARE(f.store->byRange(), f.expected(history));

        // Unchanged, a note's text edited, a note marked read: nothing computed, the figures stay.
        f.store->refresh(history);
        const auto published = f.store->byRange();
        history[1].text = QStringLiteral("совсем другой и гораздо более длинный текст");
        history[0].isUnread = false;
        f.store->refresh(history);
        QCOMPARE(f.store->byRange(), published);
        f.settle();
        QCOMPARE(f.calls->load(), 2); // the first history's job and the settling one

        // Adding, deleting, clearing: one computation and one publication each.
        history.prepend(note("17.12.2025, 14:00"));
        for (const auto& next : { history, history.mid(0, 2), QList<TranscriptionItem> {} }) {
            const int publications = spy.count();
            const int calls = f.calls->load();
            f.store->refresh(next);
            QVERIFY(spy.wait());
            QCOMPARE(spy.count(), publications + 1);
            QCOMPARE(f.calls->load(), calls + 1);
            QCOMPARE(f.store->byRange(), f.expected(next));
        }
        QCOMPARE(f.store->byRange().value(StatsRange::Month), DashboardCalculator::empty());
    }

    void aNewDayRecomputes()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        const QList<TranscriptionItem> history { note("17.12.2025, 10:00") };
        f.store->refresh(history);
        QVERIFY(spy.wait());
        const auto yesterday = f.store->byRange();

        *f.now = f.now->addSecs(3600); // same day: nothing new
        f.store->refresh(history);
        *f.now = QDateTime(QDate(2025, 12, 18), QTime(0, 5)); // after midnight
        f.store->refresh(history);
        QVERIFY(spy.wait());
        QCOMPARE(f.calls->load(), 2);
        QCOMPARE(f.store->byRange(), f.expected(history));
        QVERIFY(f.store->byRange() != yesterday);
        QCOMPARE(f.store->byRange().value(StatsRange::Week).activity.last().date, QDate(2025, 12, 18).startOfDay());
    }

    void queuedJobsRunInOrder()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        const QList<TranscriptionItem> a { note("17.12.2025, 10:00") };
        const QList<TranscriptionItem> b { note("16.12.2025, 10:00"), a.first() };

        // The same new history twice before its result arrives: one computation, one publication.
        f.store->refresh(a);
        f.store->refresh(a);
        f.settle();
        QCOMPARE(f.calls->load(), 2); // a once, then the settling history
        QCOMPARE(spy.count(), 2);

        // A, B, A before any result: three jobs, and A's figures stay published.
        spy.clear();
        f.store->refresh(a);
        f.store->refresh(b);
        f.store->refresh(a);
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(f.calls->load(), 2 + 3);
        QCOMPARE(f.store->byRange(), f.expected(a));
    }

    // Back to the published history while another one is still being computed: the figures end on it.
    void returningToThePublishedHistoryWins()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        const QList<TranscriptionItem> a { note("17.12.2025, 10:00") };
        const QList<TranscriptionItem> b { note("16.12.2025, 10:00"), a.first() };
        f.store->refresh(a);
        QVERIFY(spy.wait());
        f.store->refresh(b);
        f.store->refresh(a);
        QTRY_COMPARE(spy.count(), 3); // a, then b, then a again
        QCOMPARE(f.store->byRange(), f.expected(a));
    }

    void valueBeforeAndAfterTheFirstResult()
    {
        Fixture f;
        QSignalSpy spy(f.store.get(), &DashboardStatsStore::byRangeChanged);
        QList<TranscriptionItem> history { note("17.12.2025, 10:00") };

        QCOMPARE(f.store->value(history, StatsRange::Week),
            DashboardCalculator::calculate(history, StatsRange::Week, *f.now));
        QVERIFY(f.store->byRange().isEmpty());
        QCOMPARE(f.store->computedSignature(), quint64(0));

        f.store->refresh(history);
        QVERIFY(spy.wait());
        const DashboardCalculator stored = f.store->byRange().value(StatsRange::Month);
        history.prepend(note("17.12.2025, 14:00"));
        QCOMPARE(f.store->value(history, StatsRange::Month), stored);
        QCOMPARE(f.store->value(history, StatsRange::Month).totalNotes, 1);
    }

    // A store following the engine refreshes after each change of the history.
    void notesStoreChangesReachTheStore()
    {
        AudioCapture engine;
        DashboardStatsStore shared;
        shared.follow(engine);
        QSignalSpy spy(&shared, &DashboardStatsStore::byRangeChanged);
        engine.addNote(QStringLiteral("Новая заметка"));
        QVERIFY(spy.wait());
        QCOMPARE(shared.byRange().value(StatsRange::Week).totalNotes, 1);
        QCOMPARE(shared.byRange().value(StatsRange::Week).timeline.size(), 1);
        engine.clearAllHistory();
        QVERIFY(spy.wait());
        QCOMPARE(shared.byRange().value(StatsRange::All), DashboardCalculator::empty());
    }

    void signature()
    {
        const QDate day(2025, 12, 17);
        const QList<TranscriptionItem> h { note("17.12.2025, 10:00"), note("16.12.2025, 10:00"),
            note("15.12.2025, 10:00") };
        QVERIFY(DashboardStatsStore::signature({}, day) != 0);
        QCOMPARE(DashboardStatsStore::signature(h, day), DashboardStatsStore::signature(h, day));
        QVERIFY(DashboardStatsStore::signature(h, day) != DashboardStatsStore::signature(h, day.addDays(1)));
        auto newestRedated = h;
        newestRedated[0].date = QStringLiteral("17.12.2025, 10:01");
        QVERIFY(DashboardStatsStore::signature(newestRedated, day) != DashboardStatsStore::signature(h, day));
        auto middleChanged = h;
        middleChanged[1] = note("01.01.2020, 00:00", "другое");
        middleChanged[1].id = h[1].id;
        QCOMPARE(DashboardStatsStore::signature(middleChanged, day), DashboardStatsStore::signature(h, day));
    }
};

QTEST_GUILESS_MAIN(TstDashboardStatsStore)
#include "tst_dashboard_stats_store.moc"

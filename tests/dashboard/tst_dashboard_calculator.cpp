/*
 * Tests the figures that the dashboard derives from the note history: totals, levels, rows per
 * day, weekday, part of day and size, and the timelines. Tests build notes with note(), pass them
 * to calculate() with a period and the fixed kNow, and compare the fields of the returned value.
 * Some figures cover the whole history while others cover the chosen period or the current
 * calendar week, and several tests exist to keep these apart. Note dates and durations are display
 * texts, so their parsing is tested too. The results depend on the local time zone, which
 * initTestCase checks first.
 */
#include "common/TextUnits.h"
#include "dashboard/DashboardCalculator.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>
#include <numeric>

// Runs in Europe/Berlin (clock changes on 30.03 and 26.10.2025) under ru_RU.UTF-8, a comma locale.
namespace {

// Every period is measured back from this moment instead of the real clock, so the dates in the
// tables keep their meaning.
const QDateTime kNow(QDate(2025, 12, 17), QTime(15, 0)); // a Wednesday

// The defaults give an ordinary short note, so a test spells out only the parts it is about. A
// missing speedup differs from 0.0 here, and the tests use both.
TranscriptionItem note(const QString& date, const QString& text = QStringLiteral("слово"),
    const QString& duration = QStringLiteral("10 сек"), std::optional<double> speedup = std::nullopt)
{
    TranscriptionItem item;
    item.id = QUuid::createUuid();
    item.date = date;
    item.text = text;
    item.duration = duration;
    item.speedup = speedup;
    return item;
}

// Writes a time in the form that noteDate reads, with leading zeros and a comma.
QString dateText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
}

// Works for any row type with a count, so the same sum serves parts of the day, weekdays, sizes
// and days.
template <typename Row> int total(const QList<Row>& rows)
{
    return std::accumulate(rows.begin(), rows.end(), 0, [](int sum, const Row& r) { return sum + r.count; });
}

QList<int> counts(const QList<DayTrendStat>& rows)
{
    QList<int> out;
    for (const auto& r : rows)
        out << r.count;
    return out;
}

// Translates a single label. The null string returned for anything else tells Qt that there is no
// translation, so the source text is used.
class MorningTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Brimvel" && QString::fromUtf8(source) == QStringLiteral("УТРО"))
            return QStringLiteral("MORNING");
        return QString();
    }
    // The base class calls a translator without loaded data empty, and installTranslator returns
    // false for an empty one.
    bool isEmpty() const override { return false; }
};

} // namespace

class TstDashboardCalculator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Winter noon must be one hour ahead of UTC and summer noon two. A failure here keeps Qt Test
    // from running the other tests, which would otherwise fail in confusing ways.
    void initTestCase()
    {
        // The clock-change rows need the zone's rules (tzdata), not just the variable.
        QCOMPARE(QDateTime(QDate(2025, 12, 17), QTime(12, 0)).offsetFromUtc(), 3600);
        QCOMPARE(QDateTime(QDate(2025, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200);
    }

    void emptyValue()
    {
        const DashboardCalculator e = DashboardCalculator::empty();
        // No notes at all must give exactly the empty value, whatever calculate() does for real
        // notes.
        QCOMPARE(DashboardCalculator::calculate({}, StatsRange::Week, kNow), e);
        QCOMPARE(e, DashboardCalculator::empty());
        QCOMPARE(e.a4Pages, QStringLiteral("0"));
        QCOMPARE(e.peakActivity, QStringLiteral("НЕТ ДАННЫХ"));
        QCOMPARE(e.wpm, 0);
        // The fields are the notes so far, the threshold of the next level, that level's name, and
        // whether the top is reached.
        QCOMPARE(e.levelProgress, (LevelProgress { 0, 6, QStringLiteral("ПОЛЬЗОВАТЕЛЬ"), false }));
        QCOMPARE(e.weeklyTrend.size(), 7);
        QCOMPARE(e.weeklyTrend.first().id(), QStringLiteral("ПН"));
        QCOMPARE(e.sizeHistogram.last().id(), QStringLiteral("2000+"));

        const DashboardCalculator blank
            = DashboardCalculator::calculate({ note(dateText(kNow), QString()) }, StatsRange::All, kNow);
        // One blank note is already a history: pages read "0.0" instead of "0", and the speed is
        // raised to its lower bound of 130 instead of staying 0.
        QCOMPARE(blank.a4Pages, QStringLiteral("0.0"));
        QVERIFY(blank.wpm >= 130);
        QVERIFY(blank != e);
    }

    void equalityFollowsOrder()
    {
        const QList<TranscriptionItem> history { note("17.12.2025, 10:00"), note("16.12.2025, 10:00") };
        const DashboardCalculator a = DashboardCalculator::calculate(history, StatsRange::Week, kNow);
        DashboardCalculator b = a;
        QCOMPARE(a, b);
        // The swap changes nothing but the order of two rows, so this shows that equality looks at
        // order as well as content.
        std::swap(b.timeline[0], b.timeline[1]);
        QVERIFY(a != b);
    }

    void statsRange()
    {
        QCOMPARE(StatsRanges::allCases(), (QList<StatsRange> { StatsRange::Week, StatsRange::Month, StatsRange::All }));
        QCOMPARE(StatsRanges::fromRawValue(u"month"), std::optional<StatsRange>(StatsRange::Month));
        // Raw values match by exact case, and an unknown or empty one gives no range instead of a
        // default.
        QCOMPARE(StatsRanges::fromRawValue(u"Month"), std::nullopt);
        QCOMPARE(StatsRanges::fromRawValue(u""), std::nullopt);
        for (const StatsRange r : StatsRanges::allCases())
            QCOMPARE(StatsRanges::fromRawValue(StatsRanges::rawValue(r)), std::optional<StatsRange>(r));
    }

    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("seconds") << QStringLiteral("45 сек") << 45.0;
        QTest::newRow("minutes") << QStringLiteral("3 мин") << 180.0;
        // The text is all the calculator has: a duration shortened for display counts as the
        // shorter time.
        QTest::newRow("a 150 s note is written 2 мин") << QStringLiteral("2 мин") << 120.0;
        QTest::newRow("fraction") << QStringLiteral("1.5 мин") << 90.0;
        QTest::newRow("english seconds") << QStringLiteral("12 sec") << 12.0;
        QTest::newRow("english minutes") << QStringLiteral("2 min") << 120.0;
        // Without a readable number the value falls back to 2.5, taken as seconds.
        QTest::newRow("no audio") << QStringLiteral("—") << 2.5;
        QTest::newRow("empty") << QString() << 2.5;
        // The fallback of 2.5 is applied before the unit: the text still says minutes, so 2.5 × 60
        // = 150. The same happens to the longer word for minutes below, which gives 150 and not
        // 300.
        QTest::newRow("comma is unreadable, still minutes") << QStringLiteral("1,5 мин") << 150.0;
        QTest::newRow("leftover text") << QStringLiteral("5 минут") << 150.0;
        // The number must start the text and be followed by a blank and the unit; a blank too many
        // or too few leads to the fallback.
        QTest::newRow("leading blank") << QStringLiteral(" 5 сек") << 2.5;
        QTest::newRow("no blank before the unit") << QStringLiteral("5сек") << 2.5;
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(DashboardCalculator::durationSeconds(text), seconds);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << "16.12.2025, 14:05" << QDateTime(QDate(2025, 12, 16), QTime(14, 5));
        // Noon on this day is already in winter time, so it is 11:00 UTC. Giving the instant in
        // seconds keeps the expected value free of the local-time conversion that is under test.
        QTest::newRow("day the clock goes back") << "26.10.2025, 12:00" << QDateTime::fromSecsSinceEpoch(1761476400);
        QTest::newRow("day after the clock went forward")
            << "30.03.2025, 12:00" << QDateTime(QDate(2025, 3, 30), QTime(12, 0));
        // The clock jumps from 02:00 to 03:00 that night, so this local time never existed. An
        // invalid QDateTime in this table means that no date is expected.
        QTest::newRow("skipped by the clock") << "30.03.2025, 02:30" << QDateTime();
        // Days, months and hours need both digits, and the rows below show that the separator and
        // the end of the text are just as strict.
        QTest::newRow("single digits") << "1.2.2025, 9:05" << QDateTime();
        QTest::newRow("no such day") << "31.02.2025, 10:00" << QDateTime();
        QTest::newRow("hour 24") << "16.12.2025, 24:00" << QDateTime();
        QTest::newRow("no comma") << "16.12.2025 14:05" << QDateTime();
        QTest::newRow("trailing blank") << "16.12.2025, 14:05 " << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = DashboardCalculator::noteDate(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("latin") << QStringLiteral("Hello, world") << qint64(12);
        QTest::newRow("cyrillic and punctuation") << QStringLiteral("Ёжик — «да»…") << qint64(12);
        QTest::newRow("combining accent") << QStringLiteral("е\u0301ж") << qint64(2);
        QTest::newRow("emoji with skin tone") << QStringLiteral("ок 👍🏽") << qint64(4);
        QTest::newRow("CR LF is one") << QStringLiteral("а\r\nб") << qint64(3);
        QTest::newRow("Thai then emoji with skin tone") << QStringLiteral("ก👍🏽") << qint64(2);
        // Four Thai characters, a blank and a flag made of two regional indicators.
        QTest::newRow("Thai with marks, then a flag") << QStringLiteral("สวัสดี 🇷🇺") << qint64(6);
    }
    void characters()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(DashboardCalculator::characterCount(text), count);
    }

    // Long texts go through the wide loop eight units at a time: a special character or a word start at
    // any offset must count as in a short text.
    void countsAtEveryOffset()
    {
        // Every character of this sentence is a single unit, so its size is also its character
        // count; the check with fifty repeats relies on that.
        const QString base = QStringLiteral("Съешь ещё этих мягких французских булок, да выпей же чаю — «да».");
        // In each of these the number of units differs from the number of characters, or depends
        // on the neighbour: a zero-width joiner attaches to the letter before it but stands alone
        // at the start.
        for (const QString& special : { QStringLiteral("е\u0301"), QStringLiteral("👍🏽"), QStringLiteral("\r\n"),
                 QStringLiteral("\u200D"), QStringLiteral("กี") }) {
            // Runs up to and including the size, so the special character also comes last, after
            // the final full block of eight.
            for (qsizetype at = 0; at <= base.size(); ++at) {
                const QString text = base.left(at) + special + base.mid(at);
                // The slower general count serves as the reference.
                QCOMPARE(DashboardCalculator::characterCount(text), TextUnits::graphemeCount(text));
            }
        }
        QCOMPARE(DashboardCalculator::characterCount(base.repeated(50)), base.size() * 50);
        // Zero to 39 leading blanks move the words through every position of a block of eight, and
        // the last word varies from none to eight letters.
        for (qsizetype at = 0; at < 40; ++at) {
            const QString text = QString(at, u' ') + QStringLiteral("раз  два\nтри\tчетыре ") + QString(at % 9, u'ж');
            // Blanks alone separate words: the line break and the tab do not, so
            // "два\nтри\tчетыре" is one word. With "раз" that makes 2, and a last word of at least
            // one letter makes 3.
            QCOMPARE(DashboardCalculator::wordCount(text), qint64(at % 9 ? 3 : 2));
        }
        // 70000 is more than a 16-bit counter can hold, and so a test for counters that are narrow
        // inside the loop.
        QCOMPARE(DashboardCalculator::wordCount(QStringLiteral("ab ").repeated(70000)), qint64(70000));
        QCOMPARE(DashboardCalculator::wordCount(QString()), qint64(0));
        QCOMPARE(DashboardCalculator::wordCount(QStringLiteral(" слово ")), qint64(1));
    }

    // Which notes each period holds, and which of them its per-day rows show.
    void periods_data()
    {
        QTest::addColumn<StatsRange>("range");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("inPeriod");
        QTest::addColumn<int>("inActivity");
        QTest::addColumn<int>("days");

        // The week begins exactly 7 × 24 hours before kNow, with that minute included, but its day
        // rows are whole days from 11.12 to 17.12. A note from the afternoon of 10.12 is therefore
        // counted and has no row.
        QTest::newRow("week: exactly 7 days old is in, a minute older is out")
            << StatsRange::Week << QStringList { "10.12.2025, 15:00", "10.12.2025, 14:59" } << 1 << 0 << 7;
        QTest::newRow("week: 20:00 seven days ago is in the period but on no day row")
            << StatsRange::Week << QStringList { "10.12.2025, 20:00", "11.12.2025, 00:00" } << 2 << 1 << 7;
        // A period has no upper end, so tomorrow's note counts. A note later today than kNow still
        // belongs to today's row.
        QTest::newRow("week: a future note is in the period, on no day row")
            << StatsRange::Week << QStringList { "18.12.2025, 10:00", "17.12.2025, 23:59" } << 2 << 1 << 7;
        // Thirty rows ending on 17.12 start on 18.11, while the period itself reaches back to
        // 17.11, 15:00.
        QTest::newRow("month: 30 days") << StatsRange::Month
                                        << QStringList { "17.11.2025, 15:00", "17.11.2025, 14:59", "18.11.2025, 00:00" }
                                        << 2 << 1 << 30;
        // 84 rows ending on 17.12 start on 25.09, so midnight of that day has a row and the minute
        // before it has none. The rows must step by calendar day: the day of 26.10 is 25 hours
        // long.
        QTest::newRow("all: 84 day rows, older notes still counted, clock change day included")
            << StatsRange::All
            << QStringList { "26.10.2025, 10:00", "30.03.2025, 12:00", "01.01.2010, 08:00", "25.09.2025, 00:00",
                   "24.09.2025, 23:59" }
            << 5 << 2 << 84;
        QTest::newRow("unreadable dates count nowhere")
            << StatsRange::Month << QStringList { "вчера", "17.12.2025 10:00" } << 0 << 0 << 30;
    }
    void periods()
    {
        QFETCH(StatsRange, range);
        QFETCH(QStringList, dates);
        QFETCH(int, inPeriod);
        QFETCH(int, inActivity);
        QFETCH(int, days);

        QList<TranscriptionItem> history;
        for (const QString& d : dates)
            history << note(d);
        const DashboardCalculator v = DashboardCalculator::calculate(history, range, kNow);

        // Each of these groupings must place every note of the period exactly once, so their sums
        // equal the period's size.
        QCOMPARE(total(v.timeOfDay), inPeriod);
        QCOMPARE(total(v.weekdayAggregate), inPeriod);
        QCOMPARE(total(v.sizeHistogram), inPeriod);
        // Holds because no row here has more than 20 notes, where the timeline is cut off.
        QCOMPARE(v.timeline.size(), inPeriod);
        QCOMPARE(v.recentNotes.size(), inPeriod);
        QCOMPARE(total(v.activity), inActivity);
        QCOMPARE(v.activity.size(), days);
        QCOMPARE(v.savedTrend.size(), days);
        // Rows run from the oldest day to today, each dated at the start of its day, and days - 1
        // steps back from today give the first.
        QCOMPARE(v.activity.last().date, QDate(2025, 12, 17).startOfDay());
        QCOMPARE(v.activity.first().date, QDate(2025, 12, 17).addDays(1 - days).startOfDay());
        for (qsizetype i = 0; i < days; ++i) {
            QCOMPARE(v.activity[i].id(), v.savedTrend[i].date);
            // The notes here have no speed factor, which leaves 0 in the daily rows; the timeline
            // shows 1.0 in the same case.
            QCOMPARE(v.savedTrend[i].speedup, 0.0);
        }
        // The total covers the whole history, including notes outside the period or with
        // unreadable dates.
        QCOMPARE(v.totalNotes, int(dates.size()));
    }

    void wholeHistoryFigures_data()
    {
        QTest::addColumn<QList<TranscriptionItem>>("history");
        QTest::addColumn<int>("wpm");
        QTest::addColumn<QString>("hoursSaved");
        QTest::addColumn<QString>("aiPower");
        QTest::addColumn<QString>("totalMinutes");
        QTest::addColumn<QString>("a4Pages");

        const QString tenWords = QStringLiteral("раз два три четыре пять шесть семь восемь девять десять");
        // 10 words a minute are raised to 130, the lower bound. The average speed factor leaves
        // out the missing one and the 0.0, so it stays at 2.0 instead of being dragged down.
        QTest::newRow("10 words in a minute: 130")
            << QList<TranscriptionItem> { note("17.12.2025, 10:00", tenWords, "1 мин", 2.0),
                   note("x", "", "0 сек", 0.0), note("x", "", "0 сек") }
            << 130 << "0.00"
            << "2.0x"
            << "1.0"
            << "0.0";
        QString thousand;
        for (int i = 0; i < 1000; ++i)
            thousand += QStringLiteral("ab ");
        // 500 words a minute are cut to 210, the upper bound. The 3000 characters would take 15
        // minutes at 200 a minute; minus the 2 spoken ones, 13 minutes are 0.22 hours. At 1800
        // characters a page they make 1.7 pages, and the factors 3 and 4 average 3.5.
        QTest::newRow("1000 words in 2 minutes: 210")
            << QList<TranscriptionItem> { note("17.12.2025, 10:00", thousand, "2 мин", 3.0),
                   note("x", "", "0 сек", 4.0) }
            << 210 << "0.22"
            << "3.5x"
            << "2.0"
            << "1.7";
        // Each repeat holds three words and not four, as the line break does not separate b from
        // c. That gives 300 words in 2 minutes, inside the bounds. Without any speed factor the
        // shown power is 35.0x.
        QTest::newRow("300 words in 2 minutes: 150, blanks and line breaks")
            << QList<TranscriptionItem> { note("x", QString(QStringLiteral("  a  b\nc d ")).repeated(100), "120 сек") }
            << 150 << "0.06"
            << "35.0x"
            << "2.0"
            << "0.6";
        // Words can't be divided by zero minutes, so a fixed 160 is shown.
        QTest::newRow("no recorded time: 160") << QList<TranscriptionItem> { note("x", "a", "0 сек") } << 160 << "0.00"
                                               << "35.0x"
                                               << "0.0"
                                               << "0.0";
        // The first note saves 60 minutes and the second loses 30. Summed before clamping, they
        // leave 30 minutes, or 0.50 hours; clamping each note would give 1.00.
        QTest::newRow("hours saved clamps the total only")
            << QList<TranscriptionItem> { note("17.12.2025, 10:00", QString(12000, u'я'), "0 мин"),
                   note("17.12.2025, 11:00", "", "30 мин") }
            << 130 << "0.50"
            << "35.0x"
            << "30.0"
            << "6.7";
    }
    void wholeHistoryFigures()
    {
        QFETCH(QList<TranscriptionItem>, history);
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::All, kNow);
        QTEST(v.wpm, "wpm");
        QTEST(v.hoursSaved, "hoursSaved");
        QTEST(v.aiPower, "aiPower");
        QTEST(v.totalMinutes, "totalMinutes");
        QTEST(v.a4Pages, "a4Pages");
    }

    void periodsAtOnceMatchEachPeriod()
    {
        // The history mixes a recent note, an unreadable date, a note at the edge of the week and
        // an old one, so the three periods differ and a mix-up between them would show.
        const QList<TranscriptionItem> history { note("17.12.2025, 10:00", "Привет мир", "2 мин", 3.0), note("—"),
            note("10.12.2025, 20:00", "ё\u0301", "40 сек"), note("01.06.2025, 07:00", "", "1.5 мин", 0.0) };
        const auto all = DashboardCalculator::calculatePeriods(history, kNow);
        QCOMPARE(all.keys(), StatsRanges::allCases());
        for (const StatsRange r : StatsRanges::allCases())
            QCOMPARE(all.value(r), DashboardCalculator::calculate(history, r, kNow));
        QCOMPARE(DashboardCalculator::calculatePeriods({}, kNow).value(StatsRange::All), DashboardCalculator::empty());
    }

    void savedTrendClampsEachNote()
    {
        const QList<TranscriptionItem> history { note("17.12.2025, 10:00", QString(12000, u'я'), "0 мин"),
            note("17.12.2025, 11:00", "", "30 мин") };
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::Week, kNow);
        // The counterpart of the total above: here the note that loses 30 minutes counts as 0, so
        // the day keeps the full 60 minutes. The field holds them as 1.0, that is, in hours.
        QCOMPARE(v.savedTrend.last().minutes, 1.0);
        // These rows leave the character count at 0, even though the day's notes hold 12000.
        QCOMPARE(v.savedTrend.last().chars, qint64(0));
    }

    void levels_data()
    {
        QTest::addColumn<int>("notes");
        QTest::addColumn<QString>("level");
        QTest::addColumn<LevelProgress>("progress");
        // The row pairs sit on both sides of a limit: 5 notes are still one short of the next
        // level, and 6 have reached it.
        QTest::newRow("5") << 5 << "НОВИЧОК" << LevelProgress { 5, 6, "ПОЛЬЗОВАТЕЛЬ", false };
        QTest::newRow("6") << 6 << "ПОЛЬЗОВАТЕЛЬ" << LevelProgress { 6, 21, "ЛЮБИТЕЛЬ", false };
        QTest::newRow("251") << 251 << "ЭКСПЕРТ" << LevelProgress { 251, 501, "ПРОФИ", false };
        QTest::newRow("5000") << 5000 << "ВИРТУОЗ" << LevelProgress { 5000, 5001, "ЛЕГЕНДА", false };
        // At the top there is no next level, so the threshold and the name are the level's own and
        // the flag is set.
        QTest::newRow("5001") << 5001 << "ЛЕГЕНДА" << LevelProgress { 5001, 5001, "ЛЕГЕНДА", true };
    }
    void levels()
    {
        QFETCH(int, notes);
        QFETCH(QString, level);
        QFETCH(LevelProgress, progress);
        // The copies share one id and an unreadable date, yet every one counts: levels follow the
        // length of the whole history, not the chosen week.
        const QList<TranscriptionItem> history(notes, note("x", "", "1 сек"));
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::Week, kNow);
        QCOMPARE(v.levelName, level);
        QCOMPARE(v.levelProgress, progress);
    }

    void partsOfDay_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("peak");
        QTest::addColumn<QList<int>>("periodCounts");
        // Rows come in the order morning, day, evening, night. The counts cover the week and leave
        // out the note of 2020, but the peak covers the whole history. With that note the evening
        // has two like the morning, and the earlier row wins the tie.
        QTest::newRow("morning and evening tie: morning")
            << QStringList { "17.12.2025, 18:00", "17.12.2025, 06:00", "01.01.2020, 23:59", "17.12.2025, 11:59" }
            << "УТРО" << QList<int> { 2, 0, 1, 0 };
        // Night runs from 00:00 to 05:59 and day from 12:00 to 17:59. The old note brings the day
        // level with the night.
        QTest::newRow("day and night tie: day")
            << QStringList { "17.12.2025, 00:00", "17.12.2025, 05:59", "17.12.2025, 12:00", "01.01.2020, 17:59" }
            << "ДЕНЬ" << QList<int> { 0, 1, 0, 2 };
        // A history without one readable date is a tie at zero and gives the first row; the text
        // for no data is kept for an empty history.
        QTest::newRow("unreadable dates only: morning") << QStringList { "—" } << "УТРО" << QList<int> { 0, 0, 0, 0 };
    }
    void partsOfDay()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, peak);
        QFETCH(QList<int>, periodCounts);
        QList<TranscriptionItem> history;
        for (const QString& d : dates)
            history << note(d);
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::Week, kNow);
        QCOMPARE(v.peakActivity, peak);
        QList<int> got;
        for (const TimeOfDayStat& s : v.timeOfDay)
            got << s.count;
        QCOMPARE(got, periodCounts);
        QCOMPARE(v.timeOfDay[2].id(), QStringLiteral("ВЕЧЕР"));
    }

    void sizeClasses()
    {
        QList<TranscriptionItem> history;
        // The numbers sit on both sides of each limit. A class includes its lower limit and
        // excludes its upper one, so 100 falls into "100-300" and 300 into the next, with two
        // notes in each class.
        for (int n : { 0, 99, 100, 299, 300, 799, 800, 1999, 2000, 2001 })
            history << note("17.12.2025, 10:00", QString(n, u'ж'));
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::Week, kNow);
        QList<int> got;
        for (const SizeBucketStat& s : v.sizeHistogram)
            got << s.count;
        QCOMPARE(got, (QList<int> { 2, 2, 2, 2, 2 }));
        QCOMPARE(v.sizeHistogram[1].id(), QStringLiteral("100-300"));
    }

    void weekdays()
    {
        // Monday of this week, the same weekday two weeks earlier, this Sunday at the week's end, and last
        // Sunday just before this week began.
        const QList<TranscriptionItem> history { note("15.12.2025, 09:00", "абв"), note("01.12.2025, 09:00", "где"),
            note("21.12.2025, 23:59", "ж"), note("14.12.2025, 23:59", "зи") };
        const DashboardCalculator month = DashboardCalculator::calculate(history, StatsRange::Month, kNow);
        // Only the week from Monday 15.12 to Sunday 21.12 counts here, including the Sunday that
        // is still to come.
        QCOMPARE(counts(month.weeklyTrend), (QList<int> { 1, 0, 0, 0, 0, 0, 1 }));
        QCOMPARE(month.weeklyTrend[0].chars, qint64(3));
        QCOMPARE(month.weeklyTrend[6].chars, qint64(1));
        // This one gathers the whole period by weekday, so each Monday and each Sunday adds to the
        // same row.
        QCOMPARE(counts(month.weekdayAggregate), (QList<int> { 2, 0, 0, 0, 0, 0, 2 }));
        // The aggregate leaves characters at 0, although its two Monday notes hold six letters.
        QCOMPARE(month.weekdayAggregate[0].chars, qint64(0));
        QCOMPARE(month.weekdayAggregate[6].id(), QStringLiteral("ВС"));
        // The week's trend is the calendar week's whatever the period.
        QCOMPARE(DashboardCalculator::calculate(history, StatsRange::Week, kNow).weeklyTrend, month.weeklyTrend);
    }

    void timelineOrder()
    {
        QList<TranscriptionItem> history; // newest first
        // Notes 25 down to 10 fall on 17.12 down to 02.12, one a day, and the last nine all land
        // on 01.12. The speed factor repeats the note's number, so the checks can tell which note
        // stands where.
        for (int i = 25; i >= 1; --i)
            history << note(
                QStringLiteral("%1.12.2025, 10:00").arg(i - 8 > 0 ? i - 8 : 1, 2, 10, QChar(u'0')), "аб", "1 мин", i);
        // Two notes with the same date text keep their history order.
        const DashboardCalculator v = DashboardCalculator::calculate(history, StatsRange::All, kNow);
        QCOMPARE(v.recentNotes.size(), 25);
        // The timeline keeps the 20 latest notes, oldest first, so its first entry is the sixth of
        // the 25 recent notes.
        QCOMPARE(v.timeline.size(), 20);
        QCOMPARE(v.timeline.last().date, QDateTime(QDate(2025, 12, 17), QTime(10, 0)));
        QCOMPARE(v.timeline.last().speedup, 25.0);
        QCOMPARE(v.timeline.first(), v.recentNotes[5]);
        QCOMPARE(v.timeline.first().minutes, 1.0);
        QCOMPARE(v.timeline.first().chars, qint64(2));
        // 01.12 holds the notes with speed factors 9 down to 1, in history order.
        QCOMPARE(v.recentNotes[0].id(), v.recentNotes[8].id());
        QCOMPARE(v.recentNotes[0].speedup, 9.0);
        QCOMPARE(v.recentNotes[8].speedup, 1.0);
        // A note without a speed factor counts 1.0 here.
        const DashboardCalculator one
            = DashboardCalculator::calculate({ note("17.12.2025, 10:00") }, StatsRange::Week, kNow);
        QCOMPARE(one.timeline.first().speedup, 1.0);
    }

    void translatedLabels()
    {
        // Labels are looked up when the rows are built, so both values are made while the
        // translator is installed. They keep their texts after it is removed.
        MorningTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const auto rows = DashboardCalculator::emptyTimeOfDay();
        const DashboardCalculator v = DashboardCalculator::calculate({ note("—") }, StatsRange::Week, kNow);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(rows.first().label, QStringLiteral("MORNING"));
        // The id follows the translated label, so it changes with the language and is not fit for
        // storing.
        QCOMPARE(rows.first().id(), QStringLiteral("MORNING"));
        QCOMPARE(v.peakActivity, QStringLiteral("MORNING"));
        QCOMPARE(rows[1].label, QStringLiteral("ДЕНЬ"));
    }
};

// The translation test needs an application object to install its translator, but no window
// system.
QTEST_GUILESS_MAIN(TstDashboardCalculator)
#include "tst_dashboard_calculator.moc"

/*
 * Works out the dashboard's figures from the note history in two stages. collectFacts reduces each
 * note to its counts, duration, speedup and time; figures then adds these up for one range, so
 * calculatePeriods can reuse one set of facts for several ranges. Totals, level, peak part of day
 * and the current week's trend ignore the range, while the histograms, timelines and daily series
 * follow it. The start of a local day in epoch milliseconds is the key that joins notes to chart
 * days. An empty history skips both stages and gets the fixed values of empty().
 */
#include "dashboard/DashboardCalculator.h"

#include "common/NumberText.h"
#include "common/TextUnits.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Indexed by the result of partOfDay, so the order must match it. The macro only marks the texts
// for translation; text() looks them up at run time under the same context.
constexpr const char* kPartsOfDay[4] = {
    QT_TRANSLATE_NOOP("Brimvel", "УТРО"),
    QT_TRANSLATE_NOOP("Brimvel", "ДЕНЬ"),
    QT_TRANSLATE_NOOP("Brimvel", "ВЕЧЕР"),
    QT_TRANSLATE_NOOP("Brimvel", "НОЧЬ"),
};

// Monday first, in the order of weekdayPosition.
constexpr const char* kWeekdays[7] = {
    QT_TRANSLATE_NOOP("Brimvel", "ПН"),
    QT_TRANSLATE_NOOP("Brimvel", "ВТ"),
    QT_TRANSLATE_NOOP("Brimvel", "СР"),
    QT_TRANSLATE_NOOP("Brimvel", "ЧТ"),
    QT_TRANSLATE_NOOP("Brimvel", "ПТ"),
    QT_TRANSLATE_NOOP("Brimvel", "СБ"),
    QT_TRANSLATE_NOOP("Brimvel", "ВС"),
};

// Indexed by sizeClass. An upper bound belongs to the next class: 300 characters count as
// "300-800".
constexpr const char* kSizeClasses[5] = { "<100", "100-300", "300-800", "800-2000", "2000+" };

struct Level {
    int upTo; // the last number of notes of this level
    const char* name;
};

// Must stay in ascending order, since the first entry whose upTo is not exceeded is taken. empty()
// also relies on the first two entries.
constexpr Level kLevels[] = {
    { 5, QT_TRANSLATE_NOOP("Brimvel", "НОВИЧОК") },
    { 20, QT_TRANSLATE_NOOP("Brimvel", "ПОЛЬЗОВАТЕЛЬ") },
    { 50, QT_TRANSLATE_NOOP("Brimvel", "ЛЮБИТЕЛЬ") },
    { 100, QT_TRANSLATE_NOOP("Brimvel", "ОПЫТНЫЙ") },
    { 250, QT_TRANSLATE_NOOP("Brimvel", "СПЕЦИАЛИСТ") },
    { 500, QT_TRANSLATE_NOOP("Brimvel", "ЭКСПЕРТ") },
    { 1000, QT_TRANSLATE_NOOP("Brimvel", "ПРОФИ") },
    { 2500, QT_TRANSLATE_NOOP("Brimvel", "МАСТЕР") },
    { 5000, QT_TRANSLATE_NOOP("Brimvel", "ВИРТУОЗ") },
};
constexpr const char* kTopLevel = QT_TRANSLATE_NOOP("Brimvel", "ЛЕГЕНДА");

// The results store the translated text, so a change of language shows only after a new
// calculation.
QString text(const char* key)
{
    return QCoreApplication::translate("Brimvel", key);
}

// Passing {} for an array gives zeros, which is how rows without counts or without characters are
// made.
QList<DayTrendStat> weekdayRows(const std::array<int, 7>& counts, const std::array<qint64, 7>& chars)
{
    QList<DayTrendStat> rows;
    rows.reserve(7);
    for (int i = 0; i < 7; ++i)
        rows.append(DayTrendStat { text(kWeekdays[i]), counts[i], chars[i] });
    return rows;
}

// Monday 0 … Sunday 6. Qt numbers the days from Monday = 1; the rule "weekday + 5 mod 7" counts from
// Sunday = 1, which lands on the same positions.
int weekdayPosition(const QDate& date)
{
    // Sunday is 7 in Qt, becomes 1 here and ends at 6; Monday becomes 2 and ends at 0.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    return (sundayBased + 5) % 7;
}

// Hours 0 to 5 pass the three tests and land on the last part, night.
int partOfDay(int hour)
{
    if (hour >= 6 && hour <= 11)
        return 0;
    if (hour >= 12 && hour <= 17)
        return 1;
    if (hour >= 18)
        return 2;
    return 3;
}

// The tests run upwards, so each needs only its upper bound: 99 gives 0 and 100 gives 1.
int sizeClass(qint64 chars)
{
    if (chars < 100)
        return 0;
    if (chars < 300)
        return 1;
    if (chars < 800)
        return 2;
    if (chars < 2000)
        return 3;
    return 4;
}

// The caller must make sure that at + 1 is inside the text. Only ASCII digits count; anything else
// gives −1, which cannot be mistaken for a number.
int twoDigits(QStringView s, qsizetype at)
{
    const QChar a = s[at], b = s[at + 1];
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

struct DateFields {
    int year, month, day, hour, minute;
};

// The length is tested first, which makes the fixed positions below valid to read. Blanks around
// the text or a one-digit day are therefore refused.
std::optional<DateFields> dateFields(QStringView s)
{
    // dd.MM.yyyy, HH:mm
    if (s.size() != 17 || s[2] != u'.' || s[5] != u'.' || s[10] != u',' || s[11] != u' ' || s[14] != u':')
        return std::nullopt;
    const int day = twoDigits(s, 0), month = twoDigits(s, 3), century = twoDigits(s, 6), year = twoDigits(s, 8);
    const int hour = twoDigits(s, 12), minute = twoDigits(s, 15);
    if (day < 0 || month < 0 || century < 0 || year < 0 || hour < 0 || minute < 0 || hour > 23 || minute > 59)
        return std::nullopt;
    // Refuses days the month does not have, such as day 31 of month 4. Century 20 and year 07 make
    // 2007.
    if (!QDate::isValid(century * 100 + year, month, day))
        return std::nullopt;
    return DateFields { century * 100 + year, month, day, hour, minute };
}

// What the pass needs of one calendar day, worked out once per day seen in a calculation.
struct DayInfo {
    QDate date;
    // The first moment of the local day, which is not midnight where a clock change skips
    // midnight.
    qint64 startMs = 0;
    bool plain24Hours = false; // no clock change: a time of the day is the start plus its minutes
    int weekday = 0;
};

class DayCache {
public:
    // The reference points into the hash and a later insert may move the entry, so use it before
    // the next call.
    const DayInfo& day(const DateFields& f)
    {
        // Month and day each take two decimal digits, so different dates cannot share a key.
        const int key = f.year * 10000 + f.month * 100 + f.day;
        auto it = m_days.constFind(key);
        if (it != m_days.constEnd())
            return *it;
        DayInfo info;
        info.date = QDate(f.year, f.month, f.day);
        info.startMs = info.date.startOfDay().toMSecsSinceEpoch();
        const qint64 nextMs = info.date.addDays(1).startOfDay().toMSecsSinceEpoch();
        const QDateTime noon(info.date, QTime(12, 0));
        // The length alone would miss changes that cancel each other out across noon, so the
        // distance to noon is checked as well.
        info.plain24Hours
            = nextMs - info.startMs == 86400000 && noon.toMSecsSinceEpoch() - info.startMs == 12 * 3600000LL;
        info.weekday = weekdayPosition(info.date);
        return *m_days.insert(key, info);
    }

private:
    QHash<int, DayInfo> m_days;
};

// The hour is the one written in the text, and dayStartMs is the key for sums per day.
struct NoteTime {
    qint64 ms;
    qint64 dayStartMs;
    int hour;
    int weekday;
};

std::optional<NoteTime> noteTime(QStringView dateText, DayCache& days)
{
    const auto f = dateFields(dateText);
    if (!f)
        return std::nullopt;
    const DayInfo& day = days.day(*f);
    // The quick path for ordinary days: 14:07 is 847 minutes, or 50,820,000 ms after the start of
    // the day.
    if (day.plain24Hours)
        return NoteTime { day.startMs + (f->hour * 60LL + f->minute) * 60000LL, day.startMs, f->hour, day.weekday };
    // A day with a clock change: let the time zone rules place the time (a time skipped by the change
    // gives no date).
    const QDateTime dt(day.date, QTime(f->hour, f->minute));
    // A skipped time may come back moved to another valid one, so the result is compared with what
    // was asked for.
    if (!dt.isValid() || dt.date() != day.date || dt.time() != QTime(f->hour, f->minute))
        return std::nullopt;
    return NoteTime { dt.toMSecsSinceEpoch(), day.startMs, f->hour, day.weekday };
}

struct PeriodEntry {
    qint64 ms;
    qint64 chars;
    double secs;
    double speedup;
};

// Expects entries in ascending time and returns the newest `count` of them, oldest first.
QList<TimelinePoint> latestPoints(const std::vector<PeriodEntry>& sorted, size_t count)
{
    QList<TimelinePoint> points;
    // The sizes are unsigned, so subtracting 20 from 5 would wrap around. With 50 entries and
    // count 20 the points start at index 30.
    const size_t first = sorted.size() > count ? sorted.size() - count : 0;
    points.reserve(qsizetype(sorted.size() - first));
    for (size_t i = first; i < sorted.size(); ++i) {
        const PeriodEntry& e = sorted[i];
        points.append(TimelinePoint { QDateTime::fromMSecsSinceEpoch(e.ms), e.chars, e.secs / 60.0, e.speedup });
    }
    return points;
}

// Code units that are always a whole user-perceived character on their own: Basic Latin to the spacing
// modifiers, Cyrillic without its combining marks, and the general punctuation dashes, quotes and
// ellipsis. Texts made only of these (and no "\r\n" pair) count one character per unit, without the
// costlier grapheme segmentation.
inline bool isStandaloneUnit(char16_t u)
{
    // Each subtraction wraps in 16 bits, so units below a range become large and one comparison
    // checks both ends. "\r" passes here, which is why the callers test for it themselves.
    return (u < 0x0300) | (char16_t(u - 0x0400) <= 0x82) | (char16_t(u - 0x048A) <= 0xA5)
        | (char16_t(u - 0x2010) <= 0x17);
}

struct TextCounts {
    qint64 characters = 0;
    qint64 words = 0; // pieces between blanks (U+0020 only)
};

#if defined(__SSE2__)
// Eight units at a time: the same tests as the scalar loop below.
qsizetype textCountsSse2(const char16_t* p, qsizetype n, qint64& words, bool& special)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i blank = _mm_set1_epi16(' ');
    const __m128i cr = _mm_set1_epi16('\r');
    // SSE2 has no unsigned 16-bit comparison; a saturating subtraction leaves 0 exactly when x is
    // at most the limit.
    const auto atMost = [zero](__m128i x, int limit) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(x, _mm_set1_epi16(short(limit))), zero);
    };
    const auto minus = [](__m128i x, int base) { return _mm_sub_epi16(x, _mm_set1_epi16(short(base))); };
    __m128i notStandalone = zero;
    // Word starts are counted per lane (a start is -1 in its lane) and summed before a lane could overflow.
    __m128i startCounts = zero;
    // A block adds at most 1 to a lane, so 65535 blocks are the most a 16-bit lane can hold.
    int blocks = 0;
    const auto flush = [&] {
        alignas(16) quint16 lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), startCounts);
        for (const quint16 lane : lanes)
            words += lane;
        startCounts = zero;
        blocks = 0;
    };
    // Starts at 1 because each block also loads the units one place earlier. The caller has
    // already dealt with unit 0.
    qsizetype i = 1;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
        // A word starts where a unit is not blank and the one before it is. Such lanes hold −1, so
        // subtracting them counts up.
        const __m128i starts = _mm_andnot_si128(_mm_cmpeq_epi16(v, blank), _mm_cmpeq_epi16(previous, blank));
        startCounts = _mm_sub_epi16(startCounts, starts);
        if (++blocks == 0xFFFF)
            flush();
        __m128i ok = _mm_or_si128(_mm_or_si128(atMost(v, 0x02FF), atMost(minus(v, 0x0400), 0x82)),
            _mm_or_si128(atMost(minus(v, 0x048A), 0xA5), atMost(minus(v, 0x2010), 0x17)));
        ok = _mm_andnot_si128(_mm_cmpeq_epi16(v, cr), ok);
        // Gathers failures over the blocks; one failing lane anywhere makes the whole text
        // special.
        notStandalone = _mm_or_si128(notStandalone, _mm_cmpeq_epi16(ok, zero));
    }
    flush();
    special = _mm_movemask_epi8(notStandalone) != 0;
    // The index of the first unit not yet read, where the scalar loop goes on. Below nine units no
    // block runs and this is 1.
    return i;
}
#endif

// The history's texts are its bulk: one pass counts the words and checks whether every unit is a whole
// character by itself.
TextCounts textCounts(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    // Without this, p[0] would be the terminating zero and an empty text would count as one word.
    if (n == 0)
        return {};
    // The first unit has no predecessor, so a word starting there is counted here.
    qint64 words = p[0] != u' ';
    // A "\r" may be half of a "\r\n" pair, which is a single character, so its presence sends the
    // text to the full segmentation.
    bool special = !isStandaloneUnit(p[0]) || p[0] == u'\r';
    qsizetype i = 1;
#if defined(__SSE2__)
    bool specialInBlocks = false;
    i = textCountsSse2(p, n, words, specialInBlocks);
    special |= specialInBlocks;
#endif
    for (; i < n; ++i) {
        // Several blanks in a row start one word only: "a  b" has 2. Tabs and line breaks do not
        // separate words.
        words += (p[i] != u' ') & (p[i - 1] == u' ');
        special |= !isStandaloneUnit(p[i]) || p[i] == u'\r';
    }
    if (!special)
        return TextCounts { n, words };
    // Only the characters need a second walk; the word count holds for special texts too.
    return TextCounts { TextUnits::graphemeCount(text), words };
}

} // namespace

// Runs the same full pass as wordCount, so asking for both reads the text twice.
qint64 DashboardCalculator::characterCount(const QString& text)
{
    return textCounts(text).characters;
}

qint64 DashboardCalculator::wordCount(const QString& text)
{
    return textCounts(text).words;
}

// "40 сек" gives 40 and "2.5 min" gives 150. A number that cannot be parsed counts as 2.5 of its
// unit, so 2.5 seconds or 150.
double DashboardCalculator::durationSeconds(const QString& duration)
{
    QString number = duration;
    number.remove(QStringLiteral(" сек"));
    number.remove(QStringLiteral(" мин"));
    number.remove(QStringLiteral(" sec"));
    number.remove(QStringLiteral(" min"));
    // Looks at the original text, since the unit has just been removed from the copy.
    const bool inMinutes = duration.contains(QStringLiteral("мин")) || duration.contains(QStringLiteral("min"));
    const double value = NumberText::parse(number).value_or(2.5);
    return inMinutes ? value * 60.0 : value;
}

// Uses the same parser as the calculation, so a text without a date here is also left out of the
// dated charts.
std::optional<QDateTime> DashboardCalculator::noteDate(QStringView text)
{
    DayCache days;
    const auto t = noteTime(text, days);
    if (!t)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(t->ms);
}

QList<TimeOfDayStat> DashboardCalculator::emptyTimeOfDay()
{
    QList<TimeOfDayStat> rows;
    for (const char* key : kPartsOfDay)
        rows.append(TimeOfDayStat { text(key), 0 });
    return rows;
}

QList<SizeBucketStat> DashboardCalculator::emptySizeHistogram()
{
    QList<SizeBucketStat> rows;
    for (const char* label : kSizeClasses)
        rows.append(SizeBucketStat { QString::fromLatin1(label), 0 });
    return rows;
}

// Sets neither the timelines nor the daily series, so a caller must not expect one point per day
// as figures gives.
DashboardCalculator DashboardCalculator::empty()
{
    DashboardCalculator v;
    v.hoursSaved = QStringLiteral("0.00");
    v.aiPower = QStringLiteral("35.0x");
    v.levelName = text(kLevels[0].name);
    v.a4Pages = QStringLiteral("0");
    v.peakActivity = text(QT_TRANSLATE_NOOP("Brimvel", "НЕТ ДАННЫХ"));
    v.wpm = 0;
    v.totalMinutes = QStringLiteral("0.0");
    v.totalNotes = 0;
    v.weeklyTrend = weekdayRows({}, {});
    v.timeOfDay = emptyTimeOfDay();
    v.sizeHistogram = emptySizeHistogram();
    v.weekdayAggregate = weekdayRows({}, {});
    // The 6 is the first level's upTo plus 1, as figures would compute it; change it together with
    // the table.
    v.levelProgress = LevelProgress { 0, 6, text(kLevels[1].name), false };
    return v;
}

DashboardCalculator DashboardCalculator::calculate(const NoteList& history, StatsRange range)
{
    return calculate(history, range, QDateTime::currentDateTime());
}

namespace {

// What the figures need of one note; the same for every period, so worked out once per history.
struct NoteFacts {
    double secs;
    qint64 chars;
    qint64 words;
    // Without a value the note is left out of the average but drawn as 1.0 in the timelines.
    std::optional<double> speedup;
    // Empty when the date text cannot be read; the note then counts in the totals and the level,
    // but in no dated figure.
    std::optional<NoteTime> time;
};

std::vector<NoteFacts> collectFacts(const NoteList& history)
{
    std::vector<NoteFacts> facts;
    facts.reserve(size_t(history.size()));
    // Shared by the whole history, so notes of one day need the time zone rules only once.
    DayCache dayCache;
    for (const TranscriptionItem& note : history) {
        const TextCounts counts = textCounts(note.text.toString());
        facts.push_back(NoteFacts { DashboardCalculator::durationSeconds(note.duration), counts.characters,
            counts.words, note.speedup, noteTime(note.date, dayCache) });
    }
    return facts;
}

DashboardCalculator figures(const std::vector<NoteFacts>& facts, StatsRange range, const QDateTime& now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Taken in the time zone of `now`, while the notes' days are local, so `now` should be a local
    // time.
    const QDate today = now.date();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const qint64 weekStartMs = monday.startOfDay().toMSecsSinceEpoch();
    // Found through the calendar, not by adding 168 hours, because a clock change makes the week
    // longer or shorter.
    const qint64 weekEndMs = monday.addDays(7).startOfDay().toMSecsSinceEpoch();

    // Stays empty for the whole history, meaning no lower limit. The daily series then still
    // covers only the last 84 days.
    std::optional<qint64> periodStartMs;
    int days = 84;
    switch (range) {
    case StatsRange::Week:
        // A rolling span back from this moment, not from the start of a day.
        periodStartMs = nowMs - 604800LL * 1000;
        days = 7;
        break;
    case StatsRange::Month:
        periodStartMs = nowMs - 2592000LL * 1000;
        days = 30;
        break;
    case StatsRange::All:
        break;
    }

    qint64 totalChars = 0;
    qint64 totalWords = 0;
    double totalSeconds = 0;
    double speedSum = 0;
    qsizetype speedCount = 0;
    std::array<int, 4> partsAll {};
    std::array<int, 7> weekCounts {};
    std::array<qint64, 7> weekChars {};
    std::array<int, 4> partsPeriod {};
    std::array<int, 7> weekdaysPeriod {};
    std::array<int, 5> sizes {};
    QHash<qint64, int> notesPerDay;
    QHash<qint64, double> hoursPerDay;
    std::vector<PeriodEntry> entries;
    entries.reserve(facts.size());

    for (const NoteFacts& note : facts) {
        const double secs = note.secs;
        const qint64 chars = note.chars;
        totalChars += chars;
        totalWords += note.words;
        // Missing, zero and negative speedups must not pull the average down, so they are not
        // counted either.
        if (note.speedup && *note.speedup > 0) {
            speedSum += *note.speedup;
            ++speedCount;
        }
        totalSeconds += secs;

        const auto& t = note.time;
        if (!t)
            continue;
        const int part = partOfDay(t->hour);
        ++partsAll[part];
        // Must stay ahead of the period test, which would otherwise cut early days of this week
        // out of the trend.
        if (t->ms >= weekStartMs && t->ms <= weekEndMs) {
            ++weekCounts[t->weekday];
            weekChars[t->weekday] += chars;
        }
        if (periodStartMs && t->ms < *periodStartMs)
            continue;
        ++partsPeriod[part];
        ++weekdaysPeriod[t->weekday];
        ++sizes[sizeClass(chars)];
        ++notesPerDay[t->dayStartMs];
        // Characters divided by 200 count as minutes: 6000 characters and 600 seconds give 30 − 10
        // = 20 minutes, or a third of an hour.
        const double saved = (double(chars) / 200.0 - secs / 60.0) / 60.0;
        // Negative savings are dropped note by note here, whereas the total below is cut only
        // once, so the days can add up to more than hoursSaved.
        hoursPerDay[t->dayStartMs] += saved > 0 ? saved : 0.0;
        entries.push_back(PeriodEntry { t->ms, chars, secs, note.speedup.value_or(1.0) });
    }

    DashboardCalculator v;
    const int n = int(facts.size());
    v.totalNotes = n;

    // 20 notes are still the second level, with 21 as the next threshold; 21 notes are the third.
    const Level* level
        = std::find_if(std::begin(kLevels), std::end(kLevels), [n](const Level& l) { return n <= l.upTo; });
    if (level != std::end(kLevels)) {
        v.levelName = text(level->name);
        const Level* next = level + 1;
        // After the last table entry `next` is the end of the array, so it is compared before its
        // name is read.
        v.levelProgress
            = LevelProgress { n, level->upTo + 1, text(next != std::end(kLevels) ? next->name : kTopLevel), false };
    } else {
        v.levelName = text(kTopLevel);
        // Above the table the threshold is the count itself, so the progress is complete.
        v.levelProgress = LevelProgress { n, n, text(kTopLevel), true };
    }

    int peak = 0;
    // The earlier part wins a tie, and the first one stays when no note has a readable date.
    for (int i = 1; i < 4; ++i) {
        if (partsAll[i] > partsAll[peak])
            peak = i;
    }
    v.peakActivity = text(kPartsOfDay[peak]);

    const double totalMinutes = totalSeconds / 60.0;
    v.totalMinutes = NumberText::fixed(totalMinutes, 1);
    const double hoursSaved = (double(totalChars) / 200.0 - totalMinutes) / 60.0;
    v.hoursSaved = NumberText::fixed(hoursSaved > 0 ? hoursSaved : 0.0, 2);
    // Without any recorded minutes 160 stands in, which avoids a division by zero. The result is
    // held between 130 and 210 and cut, not rounded: 195.9 shows as 195.
    double wpm = totalMinutes > 0 ? double(totalWords) / totalMinutes : 160.0;
    wpm = std::clamp(wpm, 130.0, 210.0);
    v.wpm = int(std::trunc(wpm));
    v.aiPower = NumberText::fixed(speedCount > 0 ? speedSum / double(speedCount) : 35.0, 1) + u'x';
    v.a4Pages = NumberText::fixed(double(totalChars) / 1800.0, 1);

    v.weeklyTrend = weekdayRows(weekCounts, weekChars);
    for (int i = 0; i < 4; ++i)
        v.timeOfDay.append(TimeOfDayStat { text(kPartsOfDay[i]), partsPeriod[i] });
    v.weekdayAggregate = weekdayRows(weekdaysPeriod, {});
    for (int i = 0; i < 5; ++i)
        v.sizeHistogram.append(SizeBucketStat { QString::fromLatin1(kSizeClasses[i]), sizes[i] });

    // The dates are only exact to the minute, so ties are common; a stable sort keeps such notes
    // in history order. latestPoints needs the sorting done first.
    std::stable_sort(
        entries.begin(), entries.end(), [](const PeriodEntry& a, const PeriodEntry& b) { return a.ms < b.ms; });
    v.timeline = latestPoints(entries, 20);
    v.recentNotes = latestPoints(entries, 48);

    v.activity.reserve(days);
    v.savedTrend.reserve(days);
    // Runs from the oldest day to today, and days without notes get a zero point.
    for (int k = days - 1; k >= 0; --k) {
        QDate day = today.addDays(-k);
        if (!day.isValid())
            day = today;
        const QDateTime start = day.startOfDay();
        // Has to be computed the same way as DayInfo::startMs, or the lookups would find nothing.
        const qint64 key = start.toMSecsSinceEpoch();
        v.activity.append(ActivityPoint { start, notesPerDay.value(key, 0) });
        // The third value is hours saved here, while latestPoints puts minutes of duration in the
        // same place.
        v.savedTrend.append(TimelinePoint { start, 0, hoursPerDay.value(key, 0.0), 0 });
    }
    return v;
}

} // namespace

DashboardCalculator DashboardCalculator::calculate(const NoteList& history, StatsRange range, const QDateTime& now)
{
    if (history.isEmpty())
        return empty();
    return figures(collectFacts(history), range, now);
}

// Every range gets an entry, also for an empty history, and they share one `now`, so their periods
// end at the same moment.
QMap<StatsRange, DashboardCalculator> DashboardCalculator::calculatePeriods(
    const NoteList& history, const QDateTime& now)
{
    QMap<StatsRange, DashboardCalculator> result;
    const std::vector<NoteFacts> facts = history.isEmpty() ? std::vector<NoteFacts>() : collectFacts(history);
    for (const StatsRange range : StatsRanges::allCases())
        result.insert(range, history.isEmpty() ? empty() : figures(facts, range, now));
    return result;
}

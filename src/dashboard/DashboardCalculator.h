#pragma once

#include "dashboard/DashboardRows.h"
#include "dashboard/StatsRange.h"
#include "dictation/NoteList.h"
#include "dictation/TranscriptionItem.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The dashboard's figures of one period, and their calculation from the notes history. The single
// figures cover the whole history, `weeklyTrend` the current calendar week, the lists the period.
// Texts hold numbers with "." as the decimal point in any language; Russian names are looked up in the
// string tables when the value is built.
class DashboardCalculator {
public:
    QString hoursSaved; // "%.2f" hours
    QString aiPower; // "%.1fx" mean speed factor
    QString levelName;
    QString a4Pages; // "%.1f" pages of 1,800 characters
    QString peakActivity; // a part of the day
    int wpm = 0; // 130 to 210 (0 only when empty)
    QString totalMinutes; // "%.1f"
    int totalNotes = 0;
    QList<DayTrendStat> weeklyTrend; // 7 rows, Monday first
    QList<TimeOfDayStat> timeOfDay; // morning, day, evening, night
    QList<TimelinePoint> timeline; // the period's latest 20 notes, oldest first
    QList<SizeBucketStat> sizeHistogram; // 5 rows, smallest first
    QList<DayTrendStat> weekdayAggregate; // 7 rows, Monday first, chars 0
    QList<ActivityPoint> activity; // one row a day over the last 7, 30 or 84 days, ending today
    QList<TimelinePoint> savedTrend; // hours saved per day, same days
    QList<TimelinePoint> recentNotes; // the period's latest 48 notes, oldest first
    LevelProgress levelProgress;

    bool operator==(const DashboardCalculator&) const = default;

    // The figures of an empty history (built anew at each call, texts looked up then).
    static DashboardCalculator empty();
    static QList<TimeOfDayStat> emptyTimeOfDay();
    static QList<SizeBucketStat> emptySizeHistogram();

    // The figures of `history` (newest first) for `range`, as of now in the local calendar and time zone.
    // Never fails: unreadable dates and durations are absorbed. Safe to run on several threads at once.
    static DashboardCalculator calculate(const NoteList& history, StatsRange range);
    static DashboardCalculator calculate(const NoteList& history, StatsRange range, const QDateTime& now);
    // The three periods at once, equal to three calls of calculate(); each note's text is read only once.
    static QMap<StatsRange, DashboardCalculator> calculatePeriods(const NoteList& history, const QDateTime& now);

    // A note's `date` text ("dd.MM.yyyy, HH:mm", local time); nullopt when the text does not fit.
    static std::optional<QDateTime> noteDate(QStringView text);
    // A note's `duration` text in seconds ("45 сек", "3 мин", "12 sec", "2 min"; 2.5 when unreadable).
    static double durationSeconds(const QString& duration);
    // User-perceived characters of a text.
    static qint64 characterCount(const QString& text);
    // Pieces of a text between blanks (U+0020 only; tabs and line breaks do not separate).
    static qint64 wordCount(const QString& text);
};

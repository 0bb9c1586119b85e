#pragma once

#include <QDateTime>
#include <QString>

// The rows of the dashboard's charts. Plain values, compared field by field; `id()` is a row's identity
// in lists and is always one of its own fields (not unique: two notes with the same date share it).

// Notes of one part of the day: "УТРО", "ДЕНЬ", "ВЕЧЕР" or "НОЧЬ" (as the string tables give them).
struct TimeOfDayStat {
    QString label;
    int count = 0;

    const QString& id() const { return label; }
    bool operator==(const TimeOfDayStat&) const = default;
};

// Notes of one size class: "<100", "100-300", "300-800", "800-2000", "2000+" characters.
struct SizeBucketStat {
    QString label;
    int count = 0;

    const QString& id() const { return label; }
    bool operator==(const SizeBucketStat&) const = default;
};

// Notes (and, in the week's trend, their characters) of one weekday: "ПН" … "ВС".
struct DayTrendStat {
    QString day;
    int count = 0;
    qint64 chars = 0;

    const QString& id() const { return day; }
    bool operator==(const DayTrendStat&) const = default;
};

// Notes of one calendar day; `date` is the day's start in local time.
struct ActivityPoint {
    QDateTime date;
    int count = 0;

    const QDateTime& id() const { return date; }
    bool operator==(const ActivityPoint&) const = default;
};

// One note (its time, characters, minutes and speed factor), or one day of the hours-saved trend (the
// day's start, 0 characters, the hours in `minutes`, speed factor 0).
struct TimelinePoint {
    QDateTime date;
    qint64 chars = 0;
    double minutes = 0;
    double speedup = 0;

    const QDateTime& id() const { return date; }
    bool operator==(const TimelinePoint&) const = default;
};

// The way to the next level; at the top level `nextThreshold` is the number of notes itself.
struct LevelProgress {
    int current = 0;
    int nextThreshold = 0;
    QString nextLevel;
    bool isMaxed = false;

    bool operator==(const LevelProgress&) const = default;
};

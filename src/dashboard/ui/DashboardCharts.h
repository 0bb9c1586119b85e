#pragma once

#include "dashboard/DashboardRows.h"
#include "dashboard/StatsRange.h"
#include "dashboard/ui/ChartCard.h"

class UIDropdownPicker;
class UISegmented;

// The measure the tempo chart plots.
enum class TempoMetric { Chars, Minutes, Speed };
// The measure of the weekly trend.
enum class TrendMetric { Notes, Characters };

// Notes per part of the day as a ring, the period's busiest part highlighted, the peak handed in named
// in the centre, and a legend with the counts.
class TimeOfDayChart : public ChartCard {
    Q_OBJECT
public:
    explicit TimeOfDayChart(QWidget* parent = nullptr);
    void setData(const QList<TimeOfDayStat>& stats, const QString& peak);
    bool hasData() const override;
    QString centreText() const;
    int highlighted() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<TimeOfDayStat> m_stats;
    QString m_peak;
};

// Notes per size bucket as a ring, the most frequent bucket highlighted and named in the centre.
class SizeDonutChart : public ChartCard {
    Q_OBJECT
public:
    explicit SizeDonutChart(QWidget* parent = nullptr);
    void setData(const QList<SizeBucketStat>& buckets);
    bool hasData() const override;
    int topIndex() const;
    QString centreText() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<SizeBucketStat> m_buckets;
};

// The latest notes one after another as a monotone filled line of characters, minutes or speed-up.
class TempoChart : public ChartCard {
    Q_OBJECT
public:
    explicit TempoChart(QWidget* parent = nullptr);
    void setData(const QList<TimelinePoint>& points);
    bool hasData() const override { return m_points.size() > 1; }
    TempoMetric metric() const { return m_metric; }
    void setMetric(TempoMetric metric);
    UIDropdownPicker* picker() const { return m_picker; }
    // The values plotted for the current measure.
    QList<double> values() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<TimelinePoint> m_points;
    TempoMetric m_metric = TempoMetric::Chars;
    UIDropdownPicker* m_picker;
};

// The period's notes per weekday as seven bars with their counts above them.
class WeekdayRhythmChart : public ChartCard {
    Q_OBJECT
public:
    explicit WeekdayRhythmChart(QWidget* parent = nullptr);
    void setData(const QList<DayTrendStat>& days);
    bool hasData() const override;
    // The numbers shown above the bars as drawn now ("" for a day without notes).
    QStringList annotations() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<DayTrendStat> m_days;
};

// The weekly trend: the current week's notes or characters per weekday.
class WeeklyTrendChart : public ChartCard {
    Q_OBJECT
public:
    explicit WeeklyTrendChart(QWidget* parent = nullptr);
    void setData(const QList<DayTrendStat>& rows);
    bool hasData() const override { return true; }
    TrendMetric metric() const { return m_metric; }
    void setMetric(TrendMetric metric);
    UISegmented* picker() const { return m_picker; }
    QList<qint64> values() const;
    QStringList annotations() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<DayTrendStat> m_rows;
    TrendMetric m_metric = TrendMetric::Notes;
    UISegmented* m_picker;
};

// Notes per day over the period as a Catmull-Rom filled curve, the busiest days marked, the total in
// the header.
class ActivityChart : public ChartCard {
    Q_OBJECT
public:
    explicit ActivityChart(QWidget* parent = nullptr);
    void setData(const QList<ActivityPoint>& points, StatsRange range);
    bool hasData() const override;
    int peak() const;
    QString totalText() const;
    // The days that carry a date label, and the label texts.
    QStringList dateLabels() const;
    double scaleTop() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<ActivityPoint> m_points;
    StatsRange m_range = StatsRange::Week;
    TextItem* m_total;
};

// The characters of the latest notes as thin bars, the longest in the warning colour.
class RecentNotesChart : public ChartCard {
    Q_OBJECT
public:
    explicit RecentNotesChart(QWidget* parent = nullptr);
    void setData(const QList<TimelinePoint>& points);
    bool hasData() const override;
    std::optional<int> peakIndex() const;
    QString totalText() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    QList<TimelinePoint> m_points;
    TextItem* m_total;
};

// The count of notes against the next level's threshold and a progress bar; at the top a closing line.
class LevelProgressChart : public ChartCard {
    Q_OBJECT
public:
    explicit LevelProgressChart(QWidget* parent = nullptr);
    void setData(const LevelProgress& progress);
    bool hasData() const override { return true; }
    // The line on the right ("ОСТАЛОСЬ 9 ДО ЛЮБИТЕЛЬ"), or the closing line at the top.
    QString remainingLine() const;
    // Fill width and marker position of the bar as drawn now, over the canvas width.
    std::pair<double, double> barGeometry() const;

protected:
    void paintChart(QPainter& p, const QRectF& area, double reveal) override;

private:
    LevelProgress m_progress;
};

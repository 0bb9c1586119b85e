#pragma once

#include "dashboard/DashboardCalculator.h"
#include "dashboard/ui/ChartCard.h"
#include "dashboard/ui/DashboardCharts.h"

#include <QScrollArea>
#include <QTimer>

class AudioCapture;
class DashboardStatsStore;
class UIBadge;
class UISegmented;

// A number that counts from the number shown to a new target in 60 eased steps (a little under 0.8 s),
// always with two decimals and "." as the decimal sign, in digits of equal width.
class AnimatedNumberText : public QWidget {
    Q_OBJECT
public:
    AnimatedNumberText(int pixelSize, const DynamicColor& tint, QWidget* parent = nullptr);
    void setValue(const QString& value);
    double displayed() const { return m_displayed; }
    QString text() const;
    bool isCounting() const { return m_timer.isActive(); }
    // The text's baseline, from the widget's top.
    double baseline() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void displayedChanged(double value);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void start();
    void step();
    void setDisplayed(double v);

    QFont m_font;
    DynamicColor m_tint;
    double m_target = 0;
    double m_start = 0;
    double m_displayed = 0;
    int m_step = 0;
    QTimer m_timer;
};

// The hours saved per day as a filled Catmull-Rom line that rises once when first shown.
class HeroSparkline : public QWidget {
    Q_OBJECT
public:
    HeroSparkline(const DynamicColor& tint, QWidget* parent = nullptr);
    void setPoints(const QList<TimelinePoint>& points);
    const QList<TimelinePoint>& points() const { return m_points; }
    bool isRising() const { return m_reveal->isRunning(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QList<TimelinePoint> m_points;
    DynamicColor m_tint;
    Reveal* m_reveal;
};

// One figure card: the value over its caption.
class StatCard : public UICard {
    Q_OBJECT
public:
    StatCard(const QString& label, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;
    QString label() const;

private:
    TextItem* m_value;
    TextItem* m_label;
};

// Everything under the hero card: the period picker, the weekly trend, the chart cards, the six figure
// cards and the footer bar. Redrawn only when the figures or the period differ from those shown.
class DashboardChartsSection : public QWidget {
    Q_OBJECT
public:
    explicit DashboardChartsSection(QWidget* parent = nullptr);
    // Returns false (and changes nothing) when the figures and the period are those already shown.
    bool setStats(const DashboardCalculator& stats, StatsRange range);
    StatsRange range() const { return m_range; }

    UISegmented* periodPicker() const { return m_period; }
    WeeklyTrendChart* weeklyTrend() const { return m_trend; }
    ActivityChart* activity() const { return m_activity; }
    TimeOfDayChart* timeOfDay() const { return m_timeOfDay; }
    TempoChart* tempo() const { return m_tempo; }
    WeekdayRhythmChart* weekday() const { return m_weekday; }
    SizeDonutChart* sizes() const { return m_sizes; }
    RecentNotesChart* recentNotes() const { return m_recent; }
    LevelProgressChart* level() const { return m_level; }
    QList<StatCard*> statCards() const { return m_cards; }

Q_SIGNALS:
    // The user picked a period.
    void rangePicked(StatsRange range);

private:
    DashboardCalculator m_stats;
    StatsRange m_range = StatsRange::Week;
    bool m_hasStats = false;
    UISegmented* m_period;
    WeeklyTrendChart* m_trend;
    ActivityChart* m_activity;
    TimeOfDayChart* m_timeOfDay;
    TempoChart* m_tempo;
    WeekdayRhythmChart* m_weekday;
    SizeDonutChart* m_sizes;
    RecentNotesChart* m_recent;
    LevelProgressChart* m_level;
    QList<StatCard*> m_cards;
};

// The update offer: "Доступна <code name>" to start the download, then its progress with a cancel
// button; after a failed download it says so and offers the download again.
class UpdatePill : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePill(AudioCapture& engine, QWidget* parent = nullptr);
    QString text() const;
    bool isDownloading() const;
    bool showsFailure() const;
    // Where a click cancels the download (empty while not downloading).
    QRect cancelRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    AudioCapture& m_engine;
    QTimer m_spin;
    int m_angle = 0;
};

// The dashboard tab: the header with the level and the update offer, the hero card with the hours saved,
// and the charts section, in one scrolling page. It computes nothing: it takes the chosen period's
// figures from the statistics store and asks the store to bring them up to date.
class DashboardView : public QScrollArea {
    Q_OBJECT
public:
    explicit DashboardView(AudioCapture& engine, DashboardStatsStore& store, QWidget* parent = nullptr);

    StatsRange chartRange() const { return m_range; }
    void setChartRange(StatsRange range);
    const DashboardCalculator& stats() const { return m_stats; }

    UIBadge* levelBadge() const { return m_badge; }
    UpdatePill* updatePill() const { return m_pill; }
    AnimatedNumberText* heroNumber() const { return m_number; }
    TextItem* heroLabel() const { return m_heroLabel; }
    HeroSparkline* sparkline() const { return m_sparkline; }
    DashboardChartsSection* section() const { return m_section; }
    // How many times the figures on screen were replaced (tests).
    int statsReplacements() const { return m_replacements; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void apply();
    void showStats();
    void updateOffer();

    AudioCapture& m_engine;
    DashboardStatsStore& m_store;
    StatsRange m_range = StatsRange::Week;
    DashboardCalculator m_stats = DashboardCalculator::empty();
    qsizetype m_noteCount = -1;
    int m_replacements = 0;

    UIBadge* m_badge;
    UpdatePill* m_pill;
    QWidget* m_hero;
    AnimatedNumberText* m_number;
    TextItem* m_heroLabel;
    HeroSparkline* m_sparkline;
    DashboardChartsSection* m_section;
};

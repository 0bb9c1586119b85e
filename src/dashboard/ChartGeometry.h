#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

// The geometry of the dashboard's charts as plain functions: scales, axis marks, the smooth curves,
// rounded bars, ring segments and the level bar. Painting lives in the views; everything here is
// measurable without a widget.
namespace ChartGeometry {

// A linear map from a value domain onto a pixel range. A domain of zero width maps to the range's start.
struct LinearScale {
    double d0 = 0, d1 = 1;
    double r0 = 0, r1 = 1;
    double map(double v) const;
};

// "Nice" axis values (steps of 1, 2 or 5 times a power of ten) covering [lo, hi] with about `count`
// marks, each inside the domain.
QList<double> niceTicks(double lo, double hi, int count);

// The automatic domain of a value axis: 0 up to a nice value at or above the largest value (and at least
// 1); negatives extend it downwards the same way.
std::pair<double, double> autoDomain(const QList<double>& values);

// Monotone cubic through the points (x increasing): never overshoots between two points, so a run of
// equal values stays flat. One point gives a path with just that point; two a straight segment.
QPainterPath monotoneCurve(const QList<QPointF>& points);

// Catmull-Rom curve through every point with the given alpha (0.5: centripetal, no loops or cusps).
QPainterPath catmullRomCurve(const QList<QPointF>& points, double alpha = 0.5);

// The closed area under a curve down to `baselineY` (the curve's path first, then the two drops).
QPainterPath areaUnder(const QPainterPath& curve, double baselineY);

// A bar with all four corners rounded by `radius`, shrunk to half the bar's width or height when the
// bar is smaller. An empty rectangle gives an empty path.
QPainterPath roundedBar(const QRectF& rect, double radius);
// The radius a rounded bar actually gets.
double effectiveRadius(const QRectF& rect, double radius);

// One segment of a ring chart: from `start` to `end`, fractions of the circle, 0 at the top, clockwise.
struct RingSegment {
    double start = 0;
    double end = 0;
    bool operator==(const RingSegment&) const = default;
};
// The segments of the counts, in order; the divisor is the total, or 1 below a total of 1.
QList<RingSegment> ringSegments(const QList<int>& counts);
// The position of the largest count (the first among equals); 0 for an empty list.
int topIndex(const QList<int>& counts);
// The position of the largest value (the first among equals); none for an empty list.
std::optional<int> peakIndex(const QList<qint64>& values);

// The opacity of a row's shade in a ring chart, by position (repeating after five).
double ringShade(int position);

// The top of the activity chart's value scale: (peak + 1) × 1.25, at least 1.25.
double activityScaleTop(int peak);
// Positions (0-based) of the days that carry a date label: every `stride` days from the first.
QList<int> strideMarks(int count, int stride);
// Days between two date labels of the activity chart: week 1, month 7, all 14.
int activityStride(int periodDays);

// The level bar over a width `w` at a fraction `f` (0…1): the fill's end e = min(w × f, w − 2), the
// fill's drawn width (at least 4) and the marker's left edge (e − 1).
struct LevelBar {
    double end = 0;
    double fillWidth = 0;
    double markerX = 0;
    bool operator==(const LevelBar&) const = default;
};
LevelBar levelBar(double w, double f);
// The level bar's fraction: current ÷ threshold (at most 1) when the threshold is at least 1; otherwise
// 1 at the top level, else 0.
double levelFraction(int current, int nextThreshold, bool isMaxed);
// What remains to the next level, never below 0.
int levelRemaining(int current, int nextThreshold);

// The reveal curve: ease-out (cubic) of t in [0, 1].
double easeOut(double t);

// The number a counting text goes to: "," read as ".", the whole text a plain number; anything else,
// a negative number or not-a-number gives 0.
double countTarget(const QString& value);
// The number shown at step i (1…60) of a count from `start` to `target`: ease-out cubic.
double countStep(double start, double target, int step);
inline constexpr int kCountSteps = 60;

} // namespace ChartGeometry

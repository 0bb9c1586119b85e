/*
 * Turns chart data into plain numbers and painter paths, without any shared state, so calls may
 * come in any order. Both axis functions take their step from tickStep: niceTicks lists its
 * multiples inside the domain, autoDomain rounds outwards to them. The two curve builders give
 * open paths, which areaUnder can close down to a baseline. The remaining functions split counts
 * into ring parts, place bar and label marks, and ease counting numbers. Out-of-range input is
 * mostly clamped or answered with an empty result.
 */
#include "dashboard/ChartGeometry.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ChartGeometry {

// Values outside the domain are extrapolated, not clamped. The range may run backwards, as pixel
// rows do: with domain 0 to 10 and range 100 to 0, 2.5 maps to 75.
double LinearScale::map(double v) const
{
    if (d1 == d0)
        return r0;
    return r0 + (v - d0) / (d1 - d0) * (r1 - r0);
}

namespace {

    // The step of about `count` marks over a span: 1, 2 or 5 times a power of ten.
    double tickStep(double lo, double hi, int count)
    {
        const double span = hi - lo;
        // Written as a negation so that a NaN span is caught too. The 0 tells the callers that
        // there is no usable step.
        if (!(span > 0) || count < 1)
            return 0;
        // Of the steps 1, 2 and 5 times a power of ten near span / count, the one whose number of intervals
        // comes closest to `count` (the larger step among equals).
        const double power = std::pow(10.0, std::floor(std::log10(span / count)));
        double best = power;
        double bestMiss = std::numeric_limits<double>::max();
        for (double scale : { 1.0, 10.0 })
            for (double factor : { 1.0, 2.0, 5.0 }) {
                // Steps are tried in ascending order, so "<=" lets the larger one win a tie. For
                // span 4 and count 3, steps 1 and 2 give 4 and 2 intervals, both off by one, and 2
                // is taken.
                const double step = factor * power * scale;
                const double miss = std::abs(span / step - count);
                if (miss <= bestMiss) {
                    best = step;
                    bestMiss = miss;
                }
            }
        return best;
    }

    int sign(double v)
    {
        return v < 0 ? -1 : (v > 0 ? 1 : 0);
    }

} // namespace

// Works with whole multiples of the step. For −7 to 23 and count 5 the step is 5, k runs from −1
// to 4, and the ticks are −5, 0, 5, 10, 15 and 20.
QList<double> niceTicks(double lo, double hi, int count)
{
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi)
        return { lo };
    const double step = tickStep(lo, hi, count);
    if (step <= 0)
        return {};
    QList<double> ticks;
    // The tolerance keeps a tick that sits on the edge of the domain: 0.3 / 0.1 comes out just
    // under 3 and would otherwise lose its last mark.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    // Each tick is k times the step, not a running sum, so rounding errors do not build up along
    // the axis.
    for (double k = first; k <= last; ++k) {
        const double v = k * step;
        // Also turns a negative zero into a plain one, which could otherwise show up as "-0" in a
        // label.
        ticks << (std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return ticks;
}

std::pair<double, double> autoDomain(const QList<double>& values)
{
    // Starting from 0 keeps zero inside the domain. Values −7 and 23 give step 5 and the domain
    // −10 to 25.
    double lo = 0, hi = 0;
    for (double v : values) {
        // An infinite value would make the span, and with it the step, meaningless.
        if (!std::isfinite(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Reached for an empty list, for zeros only and when no value is finite; the domain must still
    // have a width.
    if (hi <= 0 && lo >= 0)
        return { 0.0, 1.0 };
    const double step = tickStep(lo, hi, 5);
    return { step > 0 ? std::floor(lo / step) * step : lo, step > 0 ? std::ceil(hi / step) * step : hi };
}

QPainterPath monotoneCurve(const QList<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    const qsizetype n = points.size();
    if (n == 1)
        return path;
    if (n == 2) {
        path.lineTo(points.at(1));
        return path;
    }
    // Tangents: at inner points the smaller of the neighbouring secants (zero at a turn), which keeps the
    // curve between its points; at the ends a parabola through the end and its neighbour's tangent.
    QList<double> t(n, 0.0);
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const double h0 = points[i].x() - points[i - 1].x();
        const double h1 = points[i + 1].x() - points[i].x();
        const double s0 = h0 != 0 ? (points[i].y() - points[i - 1].y()) / h0 : 0;
        const double s1 = h1 != 0 ? (points[i + 1].y() - points[i].y()) / h1 : 0;
        const double p = (h0 + h1) != 0 ? (s0 * h1 + s1 * h0) / (h0 + h1) : 0;
        // The signs add up to ±2 when both secants agree and to 0 at a turn. For (0,0), (1,1),
        // (2,3) the secants are 1 and 2 and p is 1.5, so the tangent is 2 × 0.75 = 1.5.
        t[i] = (sign(s0) + sign(s1)) * std::min({ std::abs(s0), std::abs(s1), 0.5 * std::abs(p) });
    }
    auto endSlope = [&](qsizetype a, qsizetype b, double inner) {
        const double h = points[b].x() - points[a].x();
        return h != 0 ? (3 * (points[b].y() - points[a].y()) / h - inner) / 2 : inner;
    };
    // The end tangents use their neighbours' tangents, so the inner ones must be ready first. In
    // the example above the first becomes (3 × 1 − 1.5) / 2 = 0.75.
    t[0] = endSlope(0, 1, t[1]);
    t[n - 1] = endSlope(n - 2, n - 1, t[n - 2]);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF a = points[i];
        const QPointF b = points[i + 1];
        // A cubic Bézier has the wanted slope at its ends when its control points lie a third of
        // the way along, on the tangents.
        const double dx = (b.x() - a.x()) / 3;
        path.cubicTo(QPointF(a.x() + dx, a.y() + dx * t[i]), QPointF(b.x() - dx, b.y() - dx * t[i + 1]), b);
    }
    return path;
}

QPainterPath catmullRomCurve(const QList<QPointF>& points, double alpha)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    const qsizetype n = points.size();
    if (n == 2) {
        path.lineTo(points.at(1));
        return path;
    }
    auto dist = [](QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); };
    constexpr double eps = 1e-12;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // The segment p1 → p2 with its neighbours; the ends repeat their own point.
        const QPointF p0 = points[i > 0 ? i - 1 : i];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[i + 2 < n ? i + 2 : i + 1];
        const double l01 = dist(p0, p1), l12 = dist(p1, p2), l23 = dist(p2, p3);
        // The powers of the distances act as knot spacing: the larger alpha is, the more uneven
        // gaps count.
        const double l01a = std::pow(l01, alpha), l01_2a = std::pow(l01, 2 * alpha);
        const double l12a = std::pow(l12, alpha), l12_2a = std::pow(l12, 2 * alpha);
        const double l23a = std::pow(l23, alpha), l23_2a = std::pow(l23, 2 * alpha);
        QPointF c1 = p1, c2 = p2;
        // At the first point p0 equals p1, so with a positive alpha this length is 0 and m would
        // be 0 as well; c1 then stays on p1. The last point works the same way with c2.
        if (l01a > eps) {
            const double a = 2 * l01_2a + 3 * l01a * l12a + l12_2a;
            const double m = 3 * l01a * (l01a + l12a);
            // With equal distances d and alpha 0.5, a and m are both 6d, which leaves p1 + (p2 −
            // p0) / 6.
            c1 = (p1 * a - p0 * l12_2a + p2 * l01_2a) / m;
        }
        if (l23a > eps) {
            const double b = 2 * l23_2a + 3 * l23a * l12a + l12_2a;
            const double m = 3 * l23a * (l23a + l12a);
            c2 = (p2 * b + p1 * l23_2a - p3 * l12_2a) / m;
        }
        if (l12 <= eps)
            path.lineTo(p2);
        else
            path.cubicTo(c1, c2, p2);
    }
    return path;
}

// Extends a copy, so the caller can still stroke the open curve. Closing the subpath draws the
// side from the baseline back up to the first point.
QPainterPath areaUnder(const QPainterPath& curve, double baselineY)
{
    QPainterPath area = curve;
    if (curve.elementCount() == 0)
        return area;
    const QPointF last = curve.currentPosition();
    const QPointF first(curve.elementAt(0).x, curve.elementAt(0).y);
    area.lineTo(last.x(), baselineY);
    area.lineTo(first.x(), baselineY);
    area.closeSubpath();
    return area;
}

double effectiveRadius(const QRectF& rect, double radius)
{
    // A radius of 5 on a bar 6 wide and 40 high becomes 3; a negative radius becomes 0.
    return std::max(0.0, std::min({ radius, rect.width() / 2, rect.height() / 2 }));
}

QPainterPath roundedBar(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    const double r = effectiveRadius(rect, radius);
    path.addRoundedRect(rect, r, r);
    return path;
}

QList<RingSegment> ringSegments(const QList<int>& counts)
{
    // Summed in 64 bits because the counts together may exceed an int. Counts 1, 1, 2 give 0–0.25,
    // 0.25–0.5 and 0.5–1; zeros only give segments without length.
    qint64 total = 0;
    for (int c : counts)
        total += c;
    const double divisor = total < 1 ? 1.0 : double(total);
    QList<RingSegment> segments;
    double running = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        RingSegment s { running, running + counts[i] / divisor };
        running = s.end;
        segments << s;
    }
    // Rounding must not leave a gap at the top.
    if (total >= 1 && !segments.isEmpty())
        segments.last().end = 1.0;
    return segments;
}

// An empty list also answers 0, so check for emptiness before using the result as an index;
// peakIndex reports that case separately.
int topIndex(const QList<int>& counts)
{
    int best = 0;
    for (qsizetype i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[best])
            best = int(i);
    return best;
}

std::optional<int> peakIndex(const QList<qint64>& values)
{
    if (values.isEmpty())
        return std::nullopt;
    int best = 0;
    for (qsizetype i = 1; i < values.size(); ++i)
        if (values[i] > values[best])
            best = int(i);
    return best;
}

double ringShade(int position)
{
    static constexpr double shades[] = { 1.0, 0.62, 0.38, 0.18, 0.08 };
    // The second modulo brings negative positions into range: −1 gives 4, the faintest shade.
    return shades[((position % 5) + 5) % 5];
}

double activityScaleTop(int peak)
{
    return std::max(1.25, (std::max(peak, 0) + 1) * 1.25);
}

QList<int> strideMarks(int count, int stride)
{
    QList<int> marks;
    // A stride below 1 would never reach the end, so it counts as 1. Count 30 with stride 7 marks
    // 0, 7, 14, 21 and 28.
    for (int i = 0; i < count; i += std::max(stride, 1))
        marks << i;
    return marks;
}

int activityStride(int periodDays)
{
    if (periodDays <= 7)
        return 1;
    if (periodDays <= 30)
        return 7;
    return 14;
}

// Width 200 gives end 100 and marker 99 at a half, but end 198 at 1. At 0 the fill is still drawn
// 4 wide.
LevelBar levelBar(double w, double f)
{
    LevelBar bar;
    bar.end = std::min(w * f, w - 2);
    bar.fillWidth = std::max(bar.end, 4.0);
    bar.markerX = bar.end - 1;
    return bar;
}

double levelFraction(int current, int nextThreshold, bool isMaxed)
{
    // A threshold of at least 1 decides before isMaxed is looked at; the cast avoids integer
    // division.
    if (nextThreshold >= 1)
        return std::min(1.0, double(current) / nextThreshold);
    return isMaxed ? 1.0 : 0.0;
}

int levelRemaining(int current, int nextThreshold)
{
    return std::max(0, nextThreshold - current);
}

double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    return 1 - u * u * u;
}

double countTarget(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> v = NumberText::parse(text);
    if (!v || std::isnan(*v) || *v < 0)
        return 0;
    return *v;
}

double countStep(double start, double target, int step)
{
    // The last step returns the target itself, free of rounding. Halfway, at step 30, a count from
    // 0 to 80 already shows 70.
    if (step >= kCountSteps)
        return target;
    const double u = 1 - double(step) / kCountSteps;
    return start + (target - start) * (1 - u * u * u);
}

} // namespace ChartGeometry

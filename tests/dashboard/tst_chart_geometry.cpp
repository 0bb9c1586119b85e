/*
 * Tests the arithmetic behind the dashboard's charts: scales and ticks, curves, bars, ring
 * segments, axis strides, the level bar and counting numbers. The functions are called directly
 * with small inputs and nothing is drawn; curves and bars are examined as painter paths. Pixel y
 * grows downwards throughout, so a larger value has a smaller y and the bottom of a rectangle is
 * its largest y. Much of the table data is edge cases such as empty lists, zero widths and equal
 * points, where a plain formula would divide by zero.
 */
#include "dashboard/ChartGeometry.h"

#include <QtTest>
#include <cmath>

using namespace ChartGeometry;

namespace {

QList<QPointF> pts(std::initializer_list<std::pair<double, double>> list)
{
    QList<QPointF> out;
    for (auto [x, y] : list)
        out << QPointF(x, y);
    return out;
}

// The curve's y at x, sampled densely along the path.
double yAt(const QPainterPath& path, double x)
{
    QPointF best = path.pointAtPercent(0);
    for (int i = 0; i <= 2000; ++i) {
        const QPointF p = path.pointAtPercent(i / 2000.0);
        if (std::abs(p.x() - x) < std::abs(best.x() - x))
            best = p;
    }
    return best.y();
}

} // namespace

class TstChartGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scales_data()
    {
        QTest::addColumn<double>("d0");
        QTest::addColumn<double>("d1");
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("expected");
        // Values up map to pixels down: the y axis of every chart.
        QTest::newRow("bottom") << 0.0 << 5.0 << 0.0 << 100.0;
        QTest::newRow("top") << 0.0 << 5.0 << 5.0 << 0.0;
        QTest::newRow("middle") << 0.0 << 5.0 << 2.5 << 50.0;
        // The domain's width is the divisor, so this case needs its own answer: the start of the
        // pixel range.
        QTest::newRow("zero-width domain") << 3.0 << 3.0 << 3.0 << 100.0;
    }
    void scales()
    {
        QFETCH(double, d0);
        QFETCH(double, d1);
        QFETCH(double, v);
        QFETCH(double, expected);
        // The fields are domain start, domain end, pixel start and pixel end. Here 0 maps to 100
        // and 5 to 0, so 2.5 gives 50.
        QCOMPARE(LinearScale({ d0, d1, 100, 0 }).map(v), expected);
    }

    void ticks_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("0..5") << 0.0 << 5.0 << QList<double> { 0, 1, 2, 3, 4, 5 };
        QTest::newRow("0..5 (activity week)") << 0.0 << 5.0 << QList<double> { 0, 1, 2, 3, 4, 5 };
        // The ticks stop at the last round step inside the range: with a step of 0.5 the next one,
        // 1.5, would lie beyond 1.25.
        QTest::newRow("0..1.25") << 0.0 << 1.25 << QList<double> { 0, 0.5, 1.0 };
        QTest::newRow("0..12.5") << 0.0 << 12.5 << QList<double> { 0, 5, 10 };
        QTest::newRow("0..30") << 0.0 << 30.0 << QList<double> { 0, 10, 20, 30 };
        QTest::newRow("0..1000") << 0.0 << 1000.0 << QList<double> { 0, 200, 400, 600, 800, 1000 };
        // A range without width has one tick, its value, instead of a step of zero.
        QTest::newRow("equal ends") << 2.0 << 2.0 << QList<double> { 2 };
    }
    void ticks()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QList<double>, expected);
        // The 4 is a wish and not a limit: 0..5 comes back with six ticks and 0..1.25 with three.
        const QList<double> got = niceTicks(lo, hi, 4);
        // A wrong size ends the test here, before the loop could read past the end of the expected
        // list.
        QCOMPARE(got.size(), expected.size());
        // qFuzzyCompare compares relative to the values and so is of no use near zero; adding 1 to
        // both sides makes the tick at 0 comparable.
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + got[i], 1 + expected[i]), qPrintable(QString::number(got[i])));
    }

    void domains()
    {
        // The domain starts at 0 and its top is the largest value rounded up to a round number: 9
        // gives 10, 480 gives 500, and 1 stays 1. No values, or only zeros, give 0..1, so a scale
        // built on it has a width.
        QCOMPARE(autoDomain({}), std::make_pair(0.0, 1.0));
        QCOMPARE(autoDomain({ 0, 0 }), std::make_pair(0.0, 1.0));
        QCOMPARE(autoDomain({ 3, 9, 7 }), std::make_pair(0.0, 10.0));
        QCOMPARE(autoDomain({ 120, 480, 60 }), std::make_pair(0.0, 500.0));
        QCOMPARE(autoDomain({ 1.0, 1.0 }), std::make_pair(0.0, 1.0));
    }

    void monotoneCurves()
    {
        // Two points: a straight segment.
        const QPainterPath two = monotoneCurve(pts({ { 0, 10 }, { 10, 0 } }));
        // One move and one line. A curve segment would add three elements instead of one.
        QCOMPARE(two.elementCount(), 2);
        QCOMPARE(yAt(two, 5), 5.0);
        // A plateau stays flat and the curve never leaves the band of its points (no overshoot).
        const QPainterPath plateau = monotoneCurve(pts({ { 0, 0 }, { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 0 } }));
        QVERIFY(std::abs(yAt(plateau, 2.5) - 10) < 0.01);
        const QRectF box = plateau.boundingRect();
        // boundingRect measures the curve itself and not its control points, so an overshoot would
        // show here. The small margin absorbs rounding.
        QVERIFY(box.top() >= -1e-9 && box.bottom() <= 10 + 1e-9);
        // Through every given point.
        const QList<QPointF> wave = pts({ { 0, 1 }, { 1, 4 }, { 2, 2 }, { 3, 8 } });
        const QPainterPath curve = monotoneCurve(wave);
        for (const QPointF& p : wave)
            QVERIFY(std::abs(yAt(curve, p.x()) - p.y()) < 0.05);
        // No points give an empty path and a single point gives just the starting move, with no
        // segment.
        QCOMPARE(monotoneCurve({}).elementCount(), 0);
        QCOMPARE(monotoneCurve(pts({ { 3, 3 } })).elementCount(), 1);
    }

    void catmullRomCurves()
    {
        // The steep zigzag turns a small error in x into a larger one in y, hence the wider
        // tolerance here than for the monotone curve.
        const QList<QPointF> points = pts({ { 0, 0 }, { 10, 30 }, { 20, 5 }, { 30, 30 }, { 40, 0 } });
        const QPainterPath curve = catmullRomCurve(points);
        for (const QPointF& p : points)
            QVERIFY2(std::abs(yAt(curve, p.x()) - p.y()) < 0.3, qPrintable(QString::number(p.x())));
        // Equal neighbours (two days with no notes) do not make the curve cusp or divide by zero.
        const QPainterPath flat = catmullRomCurve(pts({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 5 } }));
        // The elements include the control points, where a division by zero distance would leave
        // an infinity or a NaN.
        for (int i = 0; i < flat.elementCount(); ++i)
            QVERIFY(std::isfinite(flat.elementAt(i).x) && std::isfinite(flat.elementAt(i).y));
        // Repeated points (two notes at one position) stay finite too.
        const QPainterPath same = catmullRomCurve(pts({ { 0, 0 }, { 0, 0 }, { 10, 5 } }));
        for (int i = 0; i < same.elementCount(); ++i)
            QVERIFY(std::isfinite(same.elementAt(i).x) && std::isfinite(same.elementAt(i).y));
        // The area closes down to the baseline.
        const QPainterPath area = areaUnder(curve, 50);
        QCOMPARE(area.boundingRect().bottom(), 50.0);
    }

    void roundedBars_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("expected");
        // The radius is limited to half the width and half the height, so that opposite corners do
        // not overlap. The low bar gets min(4, 10, 1.5) = 1.5 and the narrow one min(4, 1, 25) =
        // 1.
        QTest::newRow("plain") << QRectF(0, 0, 20, 80) << 4.0 << 4.0;
        QTest::newRow("thin bar (5 pt, 1.5)") << QRectF(0, 0, 5, 60) << 1.5 << 1.5;
        QTest::newRow("low bar") << QRectF(0, 0, 20, 3) << 4.0 << 1.5;
        QTest::newRow("narrow bar") << QRectF(0, 0, 2, 50) << 4.0 << 1.0;
        QTest::newRow("zero height") << QRectF(0, 0, 20, 0) << 4.0 << 0.0;
    }
    void roundedBars()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        QFETCH(double, expected);
        QCOMPARE(effectiveRadius(rect, radius), expected);
        const QPainterPath bar = roundedBar(rect, radius);
        // A bar without height must give an empty path, not a flat line.
        QCOMPARE(bar.isEmpty(), rect.height() <= 0);
        if (!bar.isEmpty())
            QCOMPARE(bar.boundingRect(), rect);
    }

    void rings()
    {
        using S = QList<RingSegment>;
        // Counts 3, 9, 9, 1, 0: 3/22, 9/22, 9/22, 1/22 and nothing; the earlier of the two largest wins.
        const S size = ringSegments({ 3, 9, 9, 1, 0 });
        QCOMPARE(size.size(), 5);
        QCOMPARE(size[0].end, 3.0 / 22);
        QCOMPARE(size[1].end - size[1].start, 9.0 / 22);
        // Each segment starts where the previous one ends, so the shares add up to the full
        // circle: 3/22 + 9/22 + 9/22 + 1/22. The zero count after it is an empty segment at 1.
        QCOMPARE(size[3].end, 1.0);
        QCOMPARE(size[4].start, size[4].end);
        QCOMPARE(topIndex({ 3, 9, 9, 1, 0 }), 1);
        // One row holds every note; a total of 1 spans the whole circle.
        QCOMPARE(ringSegments({ 0, 1, 0, 0 }), (S { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 1 } }));
        // Nothing counted: every segment empty, divisor 1.
        QCOMPARE(ringSegments({ 0, 0, 0, 0 }), (S { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } }));
        // Without counts topIndex still answers 0, so a caller can't tell that from a real first
        // place; peakIndex below returns no value instead.
        QCOMPARE(topIndex({}), 0);
        QCOMPARE(ringShade(0), 1.0);
        QCOMPARE(ringShade(3), 0.18);
        QCOMPARE(ringShade(6), 0.62);
        // The longest note: the first of equals, none for no notes.
        QCOMPARE(peakIndex({ 120, 480, 480, 60 }), std::optional<int>(1));
        QCOMPARE(peakIndex({}), std::nullopt);
    }

    void activityAxis()
    {
        QCOMPARE(activityScaleTop(3), 5.0); // counts 0, 3, 1, 3, 0, 0, 2
        // A period without notes still gets a top above zero, so the axis keeps a width.
        QCOMPARE(activityScaleTop(0), 1.25);
        QCOMPARE(activityStride(7), 1);
        QCOMPARE(activityStride(30), 7);
        QCOMPARE(activityStride(84), 14);
        QCOMPARE(strideMarks(7, 1), (QList<int> { 0, 1, 2, 3, 4, 5, 6 }));
        QCOMPARE(strideMarks(30, 7), (QList<int> { 0, 7, 14, 21, 28 }));
        // Marks are day indexes below the number of days: 84 days end at index 83, so 70 is the
        // last multiple of 14.
        QCOMPARE(strideMarks(84, 14), (QList<int> { 0, 14, 28, 42, 56, 70 }));
    }

    void levelBars_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("maxed");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("marker");
        QTest::addColumn<int>("remaining");
        // Over a bar 210 wide.
        QTest::newRow("12 of 21") << 12 << 21 << false << 120.0 << 119.0 << 9;
        QTest::newRow("empty history") << 0 << 6 << false << 4.0 << -1.0 << 6;
        QTest::newRow("past the threshold") << 30 << 21 << false << 208.0 << 207.0 << 0;
        // With a threshold of 0 the fraction can't be worked out by division; the maxed flag makes
        // the bar full.
        QTest::newRow("maxed, no threshold") << 500 << 0 << true << 208.0 << 207.0 << 0;
    }
    void levelBars()
    {
        QFETCH(int, current);
        QFETCH(int, threshold);
        QFETCH(bool, maxed);
        QFETCH(double, fill);
        QFETCH(double, marker);
        QFETCH(int, remaining);
        const LevelBar bar = levelBar(210, levelFraction(current, threshold, maxed));
        QCOMPARE(bar.fillWidth, fill);
        QCOMPARE(bar.markerX, marker);
        QCOMPARE(levelRemaining(current, threshold), remaining);
    }

    void counting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("target");
        // Both the comma and the dot separate decimals. A text that is not a plain non-negative
        // number from its first to its last character counts towards 0.
        QTest::newRow("comma") << "1,5" << 1.5;
        QTest::newRow("12,50") << "12,50" << 12.5;
        QTest::newRow("12.50") << "12.50" << 12.5;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-2" << 0.0;
        QTest::newRow("leading blank") << " 3" << 0.0;
        QTest::newRow("speed text") << "35.0x" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
    }
    void counting()
    {
        QFETCH(QString, value);
        QFETCH(double, target);
        QCOMPARE(countTarget(value), target);
    }

    void countCurve()
    {
        // From 0 to 12.5: the first step shows 0.61, the last lands on the target.
        QCOMPARE(QString::number(countStep(0, 12.5, 1), 'f', 2), QStringLiteral("0.61"));
        // The last step must land exactly on the target, when counting up and when counting down,
        // or the display would stop at a nearby number.
        QCOMPARE(countStep(0, 12.5, kCountSteps), 12.5);
        QCOMPARE(countStep(10, 4, kCountSteps), 4.0);
        QCOMPARE(easeOut(0), 0.0);
        QCOMPARE(easeOut(1), 1.0);
        // Past the halfway value at half time: the count starts fast and slows towards its end.
        QVERIFY(easeOut(0.5) > 0.5);
    }
};

QTEST_APPLESS_MAIN(TstChartGeometry)
#include "tst_chart_geometry.moc"

/*
 * Checks easing curves, springs and the animation built on them against values obtained
 * independently. Curves are compared with a table, springs with a numerical integration, and
 * MotionAnimation is paused and moved by setCurrentTime, so its results do not depend on the wall
 * clock. No window is needed, hence the guiless main.
 */
#include "common/CubicBezier.h"
#include "common/MotionAnimation.h"
#include "common/MotionCurve.h"
#include "common/Spring.h"

#include <QtTest>
#include <cmath>

class TstMotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bezierCurves_data()
    {
        // Index into the curves array of bezierCurves(): 0 is ease-in, 1 ease-out, 2 ease-in-out.
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Reference values of the standard curves (CSS ease-in, ease-out, ease-in-out).
        QTest::newRow("in 0.25") << 0 << 0.25 << 0.0931;
        QTest::newRow("in 0.5") << 0 << 0.5 << 0.3153;
        QTest::newRow("in 0.75") << 0 << 0.75 << 0.6218;
        // Ease-out mirrors ease-in, which cross-checks the rows: 1 - 0.6218 = 0.3782 is ease-out
        // at 0.25.
        QTest::newRow("out 0.25") << 1 << 0.25 << 0.3782;
        QTest::newRow("out 0.5") << 1 << 0.5 << 0.6847;
        QTest::newRow("out 0.75") << 1 << 0.75 << 0.9069;
        QTest::newRow("in-out 0.25") << 2 << 0.25 << 0.1291;
        QTest::newRow("in-out 0.5") << 2 << 0.5 << 0.5;
        QTest::newRow("in-out 0.75") << 2 << 0.75 << 0.8709;
        QTest::newRow("before start clamps") << 2 << -1.0 << 0.0;
        QTest::newRow("after end clamps") << 0 << 2.0 << 1.0;
    }
    void bezierCurves()
    {
        QFETCH(int, curve);
        QFETCH(double, x);
        QFETCH(double, expected);
        const CubicBezier curves[] = { CubicBezier::easeIn(), CubicBezier::easeOut(), CubicBezier::easeInOut() };
        QVERIFY2(std::abs(curves[curve].valueAt(x) - expected) < 5e-4,
            qPrintable(QString::number(curves[curve].valueAt(x))));
    }

    void springMatchesItsEquation()
    {
        // Integrate x'' = -k (x - 1) - c x' step by step and compare with the closed form.
        for (const auto& [response, damping] : { std::pair { 0.2, 0.6 }, { 0.3, 0.8 }, { 0.5, 1.0 }, { 0.4, 1.5 } }) {
            const Spring spring(response, damping);
            // For response 0.2 and damping 0.6 this gives omega = 31.4, k = 987 and c = 37.7, with
            // a mass of 1.
            const double omega = 2.0 * M_PI / response;
            const double k = omega * omega;
            const double c = 2.0 * damping * omega;
            double x = 0.0, v = 0.0;
            const double dt = 1e-5;
            for (int step = 1; step <= 50000; ++step) {
                const double a = -k * (x - 1.0) - c * v;
                // The velocity is updated first and the position uses the new value, which keeps
                // the integration stable over the 50000 steps, 0.5 s in all.
                v += a * dt;
                x += v * dt;
                if (step % 5000 == 0)
                    QVERIFY2(std::abs(spring.valueAt(step * dt) - x) < 2e-3,
                        qPrintable(
                            QStringLiteral("response %1 damping %2 t %3").arg(response).arg(damping).arg(step * dt)));
            }
        }
    }

    void springShape()
    {
        // Under-damped: passes the target once and comes back; settles for good.
        const Spring bouncy(0.2, 0.6);
        // In theory the overshoot is exp(-pi * 0.6 / 0.8) = 0.095, reached near 0.125 s, so the
        // 0.4 s scan contains it and 1.05 leaves a margin.
        double peak = 0.0;
        for (double t = 0; t < 0.4; t += 0.001)
            peak = std::max(peak, bouncy.valueAt(t));
        QVERIFY(peak > 1.05);
        const double settle = bouncy.settlingSeconds();
        QVERIFY(settle > 0.1 && settle < 1.0);
        for (double t = settle; t < settle + 1.0; t += 0.01)
            QVERIFY(std::abs(bouncy.valueAt(t) - 1.0) <= 0.001);
        // Critically damped: never passes the target.
        const Spring smooth(0.5, 1.0);
        for (double t = 0; t < 3.0; t += 0.01)
            QVERIFY(smooth.valueAt(t) <= 1.0);
        QCOMPARE(smooth.valueAt(0), 0.0);
    }

    void animationStatesAtChosenTimes()
    {
        MotionAnimation animation(MotionCurve::easeOut(0.16), 0.0);
        QCOMPARE(animation.duration(), 160);
        animation.animateTo(100.0);
        // pause() needs a running animation, so it follows animateTo(); from then on only
        // setCurrentTime() moves the value.
        animation.pause();
        animation.setCurrentTime(80);
        // 80 of 160 ms is x = 0.5, where ease-out gives 0.6847, hence 68.47 on the way from 0 to
        // 100.
        QVERIFY(std::abs(animation.value() - 68.47) < 0.1);
        animation.setCurrentTime(160);
        QCOMPARE(animation.value(), 100.0);

        // Retargeting starts from wherever the value is.
        animation.setCurrentTime(40);
        const double midway = animation.value();
        animation.animateTo(0.0);
        animation.pause();
        animation.setCurrentTime(0);
        QCOMPARE(animation.value(), midway);
        animation.setCurrentTime(160);
        QCOMPARE(animation.value(), 0.0);

        // Same target while idle: nothing runs.
        animation.animateTo(0.0);
        QCOMPARE(animation.state(), QAbstractAnimation::Stopped);

        // A spring ends exactly on its target.
        MotionAnimation spring(MotionCurve::spring(0.2, 0.6), 1.0);
        spring.animateTo(0.96);
        spring.pause();
        spring.setCurrentTime(spring.duration());
        // The spring formula only approaches its target, so this near-exact compare needs the
        // final value to be the target itself.
        QCOMPARE(spring.value(), 0.96);
    }

    void repeatForeverLoops()
    {
        MotionAnimation loop(MotionCurve::linear(1.15), 0.0);
        loop.repeatForever(0.0, 1.0);
        loop.pause();
        QCOMPARE(loop.loopCount(), -1);
        loop.setCurrentTime(575);
        QVERIFY(std::abs(loop.value() - 0.5) < 1e-3);
        // The third pass starts again from the beginning, without reversing.
        loop.setCurrentTime(2 * 1150 + 115);
        // 2415 ms is 115 ms into the third pass, and 115 / 1150 = 0.1.
        QVERIFY(std::abs(loop.value() - 0.1) < 1e-3);

        MotionAnimation swing(MotionCurve::linear(1.0), 0.0);
        swing.repeatForever(0.0, 1.0, true);
        swing.pause();
        swing.setCurrentTime(1250);
        // With the third argument true the second pass runs backwards: 1250 ms is 250 ms into the
        // return, so 1 - 0.25 = 0.75.
        QVERIFY(std::abs(swing.value() - 0.75) < 1e-3);
    }
};

QTEST_GUILESS_MAIN(TstMotion)
#include "tst_motion.moc"

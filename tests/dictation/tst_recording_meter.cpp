#include "dictation/RecordingMeter.h"

#include <QtTest>
#include <cmath>

// The capsule's bars come from the level of each 50 ms; a tick with no new samples is silence.
class TstRecordingMeter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void level_data()
    {
        QTest::addColumn<double>("rms");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("expected");
        QTest::newRow("no samples") << 0.0 << qint64(0) << 0.15;
        QTest::newRow("digital silence") << 0.0 << qint64(800) << 0.15;
        QTest::newRow("quiet room") << 0.01 << qint64(800) << 0.15;
        QTest::newRow("speech") << 0.1 << qint64(800) << (20 * std::log10(0.1) + 40) / 35;
        QTest::newRow("loud") << 0.5623413 << qint64(800) << 1.0;
        QTest::newRow("clipping") << 1.0 << qint64(800) << 1.0;
    }
    void level()
    {
        QFETCH(double, rms);
        QFETCH(qint64, count);
        QFETCH(double, expected);
        QVERIFY(std::fabs(RecordingMeter::level(rms * rms * double(count), count) - expected) < 1e-5);
    }

    void barsSettle_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("silence settles at the idle height") << 0.15 << 0.15 << 0.15;
        QTest::newRow("full level ripples") << 1.0 << 0.52 << 1.0;
    }
    void barsSettle()
    {
        QFETCH(double, level);
        QFETCH(double, low);
        QFETCH(double, high);
        // Start far away from the answer (all bars full, or all bars empty) and tick for five seconds.
        QList<float> bars(RecordingMeter::kBarCount, level < 0.5 ? 1.0f : 0.0f);
        double clock = 10.0;
        double seenMin = 2, seenMax = -1;
        for (int tick = 0; tick < 100; ++tick, clock += 0.05) {
            bars = RecordingMeter::nextBars(bars, level, clock);
            QCOMPARE(bars.size(), RecordingMeter::kBarCount);
            if (tick < 40)
                continue;
            for (float b : bars) {
                seenMin = std::min(seenMin, double(b));
                seenMax = std::max(seenMax, double(b));
            }
        }
        QVERIFY2(seenMin >= low - 1e-4 && seenMax <= high + 1e-4,
            qPrintable(QStringLiteral("bars between %1 and %2").arg(seenMin).arg(seenMax)));
        if (low != high) // a ripple, not a flat line
            QVERIFY(seenMax - seenMin > 0.2);
    }

    void neighboursFormATravellingWave()
    {
        // One tick from the settled wave: neighbouring bars differ, so the capsule shows a wave.
        QList<float> bars = RecordingMeter::idleBars();
        for (int i = 0; i < 60; ++i)
            bars = RecordingMeter::nextBars(bars, 1.0, 3.0 + i * 0.05);
        QVERIFY(bars[0] != bars[1]);
        const QList<float> later = RecordingMeter::nextBars(bars, 1.0, 3.0 + 60 * 0.05);
        QVERIFY(later != bars);
    }
};

QTEST_GUILESS_MAIN(TstRecordingMeter)
#include "tst_recording_meter.moc"

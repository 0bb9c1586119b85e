#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

// The animation clock under a test's control. While one is alive, every animation of the process
// (`MotionAnimation`, `MotionTimeline`, Qt's property animations) reads its time from it: `advance()` moves
// it on by whole frames, or `runFast()` moves it on by itself, many frames per real frame, so a flow
// that takes seconds of animation passes in a fraction of that without the test waiting out real time.
class TestAnimationClock : public QAnimationDriver {
public:
    TestAnimationClock() { install(); }
    ~TestAnimationClock() override
    {
        m_fast.stop();
        uninstall();
    }

    qint64 elapsed() const override { return m_now - m_startedAt; }

    // Moves the clock on by `ms`, one frame at a time, letting each frame's events run. A frame as long
    // as the whole span stands for a main thread that was busy all that time.
    void advance(int ms, int frame = kFrame)
    {
        QCoreApplication::processEvents();
        const qint64 end = m_now + ms;
        while (m_now < end) {
            m_now = std::min(end, m_now + frame);
            if (isRunning())
                QAnimationDriver::advance();
            QCoreApplication::processEvents();
        }
    }

    // From now on, three frames of animation time pass every millisecond of real time (or every turn of
    // the event loop, when painting makes a turn take longer).
    void runFast()
    {
        m_fast.setInterval(1);
        QObject::connect(&m_fast, &QTimer::timeout, &m_fast, [this] {
            m_now += 3 * kFrame;
            if (isRunning())
                QAnimationDriver::advance();
        });
        m_fast.start();
    }

protected:
    void start() override
    {
        m_startedAt = m_now;
        QAnimationDriver::start();
    }

private:
    static constexpr int kFrame = 16;
    qint64 m_now = 0;
    qint64 m_startedAt = 0;
    QTimer m_fast;
};

/*
 * Moves one number along a curve over time. Starting, jumping and looping all stop the current run
 * first, then set the end points and the loop count. While running, the base class calls
 * updateCurrentTime, which turns time into progress and progress into a value that setValue stores
 * and announces.
 */
#include "common/MotionAnimation.h"

#include <algorithm>
#include <cmath>

MotionAnimation::MotionAnimation(QObject* parent)
    : QAbstractAnimation(parent)
{
}

MotionAnimation::MotionAnimation(const MotionCurve& curve, double initialValue, QObject* parent)
    : QAbstractAnimation(parent)
    , m_curve(curve)
    , m_from(initialValue)
    , m_to(initialValue)
    , m_value(initialValue)
{
}

void MotionAnimation::setCurve(const MotionCurve& curve)
{
    m_curve = curve;
}

int MotionAnimation::duration() const
{
    return std::max(1, int(std::lround(m_curve.durationSeconds() * 1000.0)));
}

void MotionAnimation::animateTo(double target)
{
    if (state() != Running && target == m_value && loopCount() == 1) {
        m_to = target;
        return;
    }
    stop();
    setLoopCount(1);
    m_autoreverses = false;
    m_from = m_value;
    m_to = target;
    start();
}

void MotionAnimation::jumpTo(double value)
{
    stop();
    setLoopCount(1);
    m_from = m_to = value;
    setValue(value);
}

void MotionAnimation::repeatForever(double from, double to, bool autoreverses)
{
    stop();
    m_from = from;
    m_to = to;
    m_autoreverses = autoreverses;
    setLoopCount(-1);
    setValue(from);
    start();
}

void MotionAnimation::updateCurrentTime(int currentTime)
{
    const int total = duration();
    double progress;
    // A single run ends at exactly 1 because duration() rounds to whole milliseconds: a curve of
    // 0.2504 s ends at 250 ms, slightly before its own end.
    if (loopCount() == 1 && currentTime >= total)
        progress = 1.0;
    else
        progress = m_curve.progressAt(currentTime / 1000.0);
    // Odd loops run backwards, so progress 0.25 becomes 0.75.
    if (m_autoreverses && currentLoop() % 2 == 1)
        progress = 1.0 - progress;
    setValue(m_from + (m_to - m_from) * progress);
}

void MotionAnimation::setValue(double v)
{
    if (v == m_value)
        return;
    m_value = v;
    Q_EMIT valueChanged(v);
}

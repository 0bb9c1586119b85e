#include "common/MotionTimeline.h"

#include <QPointer>
#include <algorithm>

MotionTimeline::MotionTimeline(QObject* parent)
    : QAbstractAnimation(parent)
{
}

void MotionTimeline::at(int ms, std::function<void()> step)
{
    const auto after = std::upper_bound(
        m_steps.begin(), m_steps.end(), ms, [](int moment, const Step& s) { return moment < s.at; });
    m_steps.insert(after, Step { ms, std::move(step) });
    m_duration = std::max(m_duration, ms);
}

void MotionTimeline::updateCurrentTime(int currentTime)
{
    // A step may delete the timeline's owner (and with it the timeline): stop as soon as that happens.
    QPointer<MotionTimeline> alive(this);
    while (alive && m_next < m_steps.size() && m_steps.at(m_next).at <= currentTime) {
        const std::function<void()> run = m_steps.at(m_next++).run;
        if (run)
            run();
    }
}

#pragma once

#include <QAbstractAnimation>
#include <QList>
#include <functional>

// Steps that run at fixed moments after the timeline starts, on the application's animation clock (the one
// every `MotionAnimation` runs on). Each step's moment counts from the start, so a busy main thread delays
// a step by at most one frame past its own moment, and steps that fell due together run in their order.
// Tests drive it with their own animation clock (a `QAnimationDriver`) instead of waiting in real time.
class MotionTimeline : public QAbstractAnimation {
    Q_OBJECT
public:
    explicit MotionTimeline(QObject* parent = nullptr);

    // Adds a step at `ms` after the start. Steps are added before `start()`.
    void at(int ms, std::function<void()> step);

    int duration() const override { return m_duration; }

protected:
    void updateCurrentTime(int currentTime) override;

private:
    struct Step {
        int at;
        std::function<void()> run;
    };
    QList<Step> m_steps; // ordered by moment, then by the order they were added
    qsizetype m_next = 0;
    int m_duration = 0;
};

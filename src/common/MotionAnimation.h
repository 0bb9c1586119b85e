#pragma once

#include "common/MotionCurve.h"

#include <QAbstractAnimation>

// One animated number driven by the application's animation clock. `animateTo` starts from wherever the
// value is now (also in the middle of a run), so a control can change its mind at any moment. A loop
// (`setRepeatsForever`) runs from `from` to `to` again and again, optionally swinging back. Tests set
// the time with setCurrentTime() and read value(): states at chosen times, not frames.
class MotionAnimation : public QAbstractAnimation {
    Q_OBJECT
public:
    explicit MotionAnimation(QObject* parent = nullptr);
    MotionAnimation(const MotionCurve& curve, double initialValue, QObject* parent = nullptr);

    void setCurve(const MotionCurve& curve);
    const MotionCurve& curve() const { return m_curve; }

    // Runs from the current value to `target`. With the value already there and nothing running, it
    // does nothing.
    void animateTo(double target);
    // Stops and sets the value at once.
    void jumpTo(double value);
    // Runs `from` → `to` for ever (restarts when already running); `autoreverses` swings back each loop.
    void repeatForever(double from, double to, bool autoreverses = false);

    double value() const { return m_value; }
    double target() const { return m_to; }

    int duration() const override;

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void updateCurrentTime(int currentTime) override;

private:
    void setValue(double v);

    MotionCurve m_curve;
    double m_from = 0.0;
    double m_to = 0.0;
    double m_value = 0.0;
    bool m_autoreverses = false;
};

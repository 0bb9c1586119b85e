#pragma once

#include "common/MotionCurve.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>

class MotionAnimation;

// The launch animation: the chime at 0.1 s, rings and dots that give way to the logo tile at 1.0 s,
// the name and subtitles fading in, the zoom-out from 3.1 s and, at 3.6 s, `finished()` once. Every
// step's deadline counts from the moment the splash is first shown, so a busy main thread delays no
// later step beyond its own deadline.
class SplashView : public QWidget {
    Q_OBJECT
public:
    // `playChime` starts the startup sound (whatever the interface sounds are set to).
    explicit SplashView(std::function<void()> playChime, QWidget* parent = nullptr);
    ~SplashView() override;

    bool isFinished() const { return m_finished; }
    // The current value of one of the animated values ("phase", "logoOpacity", "subtitleOpacity", …).
    double value(const QString& name) const;
    bool hasStarted() const { return m_clock.isValid(); }

Q_SIGNALS:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void runMasterSequence();
    void startAuroraBreathing();
    MotionAnimation* anim(const QString& name, double start);
    void animate(const QString& name, double target, const MotionCurve& curve);

    std::function<void()> m_playChime;
    QHash<QString, MotionAnimation*> m_values;
    double m_phase = 0;
    bool m_finished = false;
    QElapsedTimer m_clock;
    QTimer m_frame;
};

#pragma once

#include "common/MotionAnimation.h"

#include <QWidget>

// The mark of a request in progress: the template's symbol in a faint disc, with a thin ring that swells
// from 0.9 to 1.4 times the disc while it fades out, every 1.4 s (ease-out, no reversal). The orb is
// 64 × 64; the widget is larger by `kOverflow` on every side so the swollen ring is not cut, and a
// layout that places it takes that off its spacing.
class AIThinkingOrb : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 64;
    static constexpr int kOverflow = 14; // (1.4 − 1) / 2 × 64, rounded up

    explicit AIThinkingOrb(const QString& icon, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    // 0 at the start of a cycle, 1 at its end (true to `pulse` of the animation's target).
    double pulse() const { return m_pulse.value(); }
    double ringScale() const { return 0.9 + 0.5 * pulse(); }
    double ringOpacity() const { return 1.0 - pulse(); }
    MotionAnimation& animation() { return m_pulse; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    MotionAnimation m_pulse;
    bool m_started = false;
};

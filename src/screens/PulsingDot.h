#pragma once

#include "common/DynamicColor.h"

#include <QVariantAnimation>
#include <QWidget>

// An 8 px dot with a ring that grows out of it to 2.4 times its size while fading, every 1.1 s with an
// ease-out curve, for as long as it is on screen. The widget leaves room around the dot for the ring.
class PulsingDot : public QWidget {
    Q_OBJECT
public:
    explicit PulsingDot(const DynamicColor& color, QWidget* parent = nullptr);

    // How far the current pulse has gone, 0 to 1.
    double pulse() const { return m_pulse; }
    bool isPulsing() const { return m_motion.state() == QAbstractAnimation::Running; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_color;
    QVariantAnimation m_motion;
    double m_pulse = 0;
};

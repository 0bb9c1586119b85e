#pragma once

#include "common/MotionAnimation.h"

#include <QGraphicsEffect>

class QAbstractButton;

// The pressed look nearly every button wears: while pressed, the whole button (its text, fill, outline
// and child widgets) is drawn at 96 % of its size around its centre and at 80 % opacity, and every
// change springs (response 0.2 s, damping 0.6). No hover effect, no colour change. It is a graphics
// effect, so it applies to any button, whatever it draws or holds.
class TactileButtonStyle : public QGraphicsEffect {
    Q_OBJECT
public:
    // Installs the style on `button` (which owns it) and returns it.
    static TactileButtonStyle* apply(QAbstractButton* button);

    // 0 at rest, 1 fully pressed (a spring may pass either end briefly).
    double pressAmount() const { return m_motion.value(); }
    double scale() const { return 1.0 - 0.04 * pressAmount(); }
    double opacity() const { return 1.0 - 0.2 * pressAmount(); }
    MotionAnimation& motion() { return m_motion; }

protected:
    void draw(QPainter* painter) override;

private:
    explicit TactileButtonStyle(QAbstractButton* button);
    MotionAnimation m_motion;
};

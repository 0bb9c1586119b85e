#pragma once

#include "common/MotionAnimation.h"

#include <QGraphicsEffect>

// The moving light over loading placeholders: a horizontal band (clear, white at 50 %, clear) 0.55 ×
// the width wide sweeps from before the leading edge to beyond the trailing edge in 1.15 s, again and
// again, and shows only where the placeholder itself is opaque. The same white in both appearances.
class ShimmerModifier : public QGraphicsEffect {
    Q_OBJECT
public:
    // Installs the shimmer on `widget` (which owns it); the loop starts when the widget is first shown.
    static ShimmerModifier* apply(QWidget* widget);

    double phase() const { return m_phase.value(); }
    MotionAnimation& motion() { return m_phase; }

    // The band's left edge and width for a content `width` at `phase` (0 … 1).
    static double bandLeft(double width, double phase) { return width * (phase * 1.8 - 0.5); }
    static double bandWidth(double width) { return width * 0.55; }

protected:
    void draw(QPainter* painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ShimmerModifier(QWidget* widget);
    MotionAnimation m_phase;
};

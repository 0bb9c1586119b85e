/*
 * Runs an endless 0 to 1 animation while the widget is shown and paints a fixed dot with a ring
 * whose size and opacity follow that value.
 */
#include "screens/PulsingDot.h"

#include "interface/kit/Kit.h"

#include <QPainter>

PulsingDot::PulsingDot(const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_motion.setStartValue(0.0);
    m_motion.setEndValue(1.0);
    m_motion.setDuration(1100);
    m_motion.setEasingCurve(QEasingCurve::OutQuad);
    m_motion.setLoopCount(-1);
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_pulse = value.toDouble();
        update();
    });
}

void PulsingDot::showEvent(QShowEvent*)
{
    // Starting after a stop begins a new pulse from 0.
    m_motion.start();
}

void PulsingDot::hideEvent(QHideEvent*)
{
    // Without this the endless loop would keep ticking for a hidden widget.
    m_motion.stop();
}

void PulsingDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(m_color.resolved());
    p.drawEllipse(c, 4.0, 4.0);
    // Halfway, at 0.5, the scale is 1.7, so the ring's radius is 6.8 px and its alpha 0.6 * 0.45 =
    // 0.27; at 1 it is 9.6 px and fully transparent, which hides the jump back.
    const double scale = 1.0 + 1.4 * m_pulse;
    const double opacity = 0.9 * (1.0 - m_pulse);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_color.resolved(0.6 * opacity), 1.5));
    p.drawEllipse(c, 4.0 * scale, 4.0 * scale);
}

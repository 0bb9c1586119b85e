/*
 * Draws a still disc and symbol under a ring driven by one repeating animation, whose value sets
 * the ring's size, stroke and opacity at each repaint.
 */
#include "ai/ui/AIThinkingOrb.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>

AIThinkingOrb::AIThinkingOrb(const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_pulse(MotionCurve::easeOut(1.4), 0.0)
{
    Kit::ensureRepaintOnAppearanceChange();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_pulse, &MotionAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize AIThinkingOrb::sizeHint() const
{
    // 64 + 2 × 14 = 92 px a side, which the fixed size policy makes the layout keep.
    return QSize(kDiameter + 2 * kOverflow, kDiameter + 2 * kOverflow);
}

void AIThinkingOrb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once, when first shown: the ring's cycle runs for as long as the orb exists.
    if (m_started)
        return;
    // Showing the orb again after it was hidden therefore does not restart the cycle.
    m_started = true;
    m_pulse.repeatForever(0.0, 1.0);
}

void AIThinkingOrb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = kDiameter / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::uiInk().resolved(0.05));
    p.drawEllipse(centre, radius, radius);

    Kit::drawSymbol(p, QRectF(centre.x() - 16, centre.y() - 16, 32, 32), m_icon, 22, Palette::uiInk().resolved());

    // The ring's outer radius grows from 28.8 to 44.8 px, within the widget's half width of 46.
    // Taking half the pen's width off the ellipse keeps the stroke inside that radius.
    const qreal ring = radius * ringScale();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::uiInk().resolved(0.25 * ringOpacity()), 1.5 * ringScale()));
    p.drawEllipse(centre, ring - 0.75 * ringScale(), ring - 0.75 * ringScale());
}

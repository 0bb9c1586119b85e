/*
 * Redraws a button shrunken and faded by an amount that springs towards 1 on press and back to 0
 * on release. Each animation step requests a redraw, and draw derives scale and opacity from the
 * same amount.
 */
#include "interface/kit/TactileButtonStyle.h"

#include <QAbstractButton>
#include <QPainter>

TactileButtonStyle* TactileButtonStyle::apply(QAbstractButton* button)
{
    auto* style = new TactileButtonStyle(button);
    button->setGraphicsEffect(style);
    return style;
}

TactileButtonStyle::TactileButtonStyle(QAbstractButton* button)
    : QGraphicsEffect(button)
    , m_motion(MotionCurve::spring(0.2, 0.6), 0.0)
{
    connect(button, &QAbstractButton::pressed, this, [this] { m_motion.animateTo(1.0); });
    connect(button, &QAbstractButton::released, this, [this] { m_motion.animateTo(0.0); });
    connect(&m_motion, &MotionAnimation::valueChanged, this, [this] { update(); });
}

void TactileButtonStyle::draw(QPainter* painter)
{
    const double amount = pressAmount();
    // At rest the button is painted directly, without the detour through a pixmap.
    if (amount == 0.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    const QRectF bounds = boundingRect();
    const QPointF centre = bounds.center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling between the two translations keeps the centre fixed: at 0.96, a point 50 px from it
    // lands at 48 px.
    painter->translate(centre);
    painter->scale(scale(), scale());
    painter->translate(-centre);
    // The spring can pass its ends: an amount of -0.1 gives an opacity of 1.02, clamped to 1,
    // while the scale may overshoot visibly.
    painter->setOpacity(painter->opacity() * std::clamp(opacity(), 0.0, 1.0));
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

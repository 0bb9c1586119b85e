/*
 * Draws a widget through an offscreen image and lays a moving white gradient over it. The looping
 * phase animation requests a redraw at each new value, and draw turns the current phase into the
 * band's position. The loop starts at once on a visible widget, otherwise at its first Show event.
 */
#include "interface/kit/ShimmerModifier.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

ShimmerModifier* ShimmerModifier::apply(QWidget* widget)
{
    auto* effect = new ShimmerModifier(widget);
    widget->setGraphicsEffect(effect);
    // A visible widget may send no further Show event, so waiting for one could leave the band
    // still.
    if (widget->isVisible())
        effect->m_phase.repeatForever(0.0, 1.0);
    else
        widget->installEventFilter(effect);
    return effect;
}

ShimmerModifier::ShimmerModifier(QWidget* widget)
    : QGraphicsEffect(widget)
    , m_phase(MotionCurve::linear(1.15), 0.0)
{
    connect(&m_phase, &MotionAnimation::valueChanged, this, [this] { update(); });
}

bool ShimmerModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // One Show is enough: later hiding and showing does not restart the loop.
        watched->removeEventFilter(this);
        // Leaves alone an animation already running or set to loop forever (-1), which a caller
        // can do through motion().
        if (m_phase.state() == QAbstractAnimation::Stopped && m_phase.loopCount() != -1)
            m_phase.repeatForever(0.0, 1.0);
    }
    return false;
}

void ShimmerModifier::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) {
        drawSource(painter);
        return;
    }
    // SourceAtop below depends on the destination's alpha, so the image needs an alpha channel.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal dpr = source.devicePixelRatio();
    const double width = image.width() / dpr;
    // For a width of 200 the left edge runs from -100 at phase 0 to 260 at phase 1, with a band
    // 110 wide.
    const double left = bandLeft(width, phase());
    const double band = bandWidth(width);
    {
        QPainter p(&image);
        p.scale(dpr, dpr);
        // Only where the content is opaque: the band is drawn "atop" the content.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QLinearGradient gradient(left, 0, left + band, 0);
        gradient.setColorAt(0.0, QColor(255, 255, 255, 0));
        gradient.setColorAt(0.5, QColor(255, 255, 255, 128));
        gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(left, 0, band, image.height() / dpr), gradient);
    }
    painter->save();
    // The offset is in device coordinates, so the painter's transform is cleared or it would be
    // applied twice.
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, image);
    painter->restore();
}

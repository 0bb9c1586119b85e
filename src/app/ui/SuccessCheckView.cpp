/*
 * Draws a ring with a tick that springs into view. replay() runs an animation from 0 to 1, whose
 * values are turned into seconds and passed through spring(); the result, m_appearance, sets the
 * size, height and opacity in paintEvent(). At the end of the run, or after finishNow(), it rests
 * at 1.
 */
#include "app/ui/SuccessCheckView.h"

#include "common/HexColor.h"
#include "common/Spring.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kResponse = 0.38;
constexpr qreal kDamping = 0.54;
constexpr int kDurationMs = 1200;
} // namespace

SuccessCheckView::SuccessCheckView(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Turns the animation's fraction back into seconds for the spring: 0.5 becomes 0.6 s.
        m_appearance = spring(v.toReal() * kDurationMs / 1000.0);
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // Sets the exact resting value, whatever the spring gives at 1.2 s.
        m_appearance = 1;
        update();
    });
}

qreal SuccessCheckView::spring(qreal t)
{
    return Spring(kResponse, kDamping).valueAt(t);
}

void SuccessCheckView::replay()
{
    // Needed before start(), which does nothing on an animation that is already running.
    m_animation->stop();
    m_appearance = 0;
    m_animation->start();
    update();
}

void SuccessCheckView::finishNow()
{
    m_animation->stop();
    m_appearance = 1;
    update();
}

void SuccessCheckView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal a = m_appearance;
    // At 0.5 the mark has 0.6 of its size and sits 4 pixels high. A value above 1 draws it larger
    // than full size and below the centre, while the opacity is clamped.
    const qreal scale = 0.2 + 0.8 * a;
    const qreal lift = -8 * (1 - a);
    p.setOpacity(std::clamp(a, 0.0, 1.0));
    // Moving the origin before scaling makes the mark grow around its own centre and leaves the
    // lift unscaled.
    p.translate(width() / 2.0, height() / 2.0 + lift);
    p.scale(scale, scale);

    QColor green = HexColor::parse(QStringLiteral("#34D399"));
    green.setAlphaF(0.48f);
    p.setPen(QPen(green, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 11, 11);

    QPen tick(Qt::white, 2.2);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    QPainterPath path;
    path.moveTo(-4.5, 0.3);
    path.lineTo(-1.4, 3.4);
    path.lineTo(4.6, -3.6);
    p.drawPath(path);
}

/*
 * Shows a value within a range as a track with a knob and turns presses and drags into new values.
 * Mouse input runs through seekTo, which stores, repaints and signals; setValue sends no signal,
 * so a receiver of sliderMoved can write the value back without a loop. A value set by the program
 * is stored as given and clamped only for drawing.
 */
#include "interface/kit/UISeekSlider.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kKnob = 12.0;
constexpr double kTrack = 4.0;
} // namespace

UISeekSlider::UISeekSlider(QWidget* parent)
    : QWidget(parent)
    , m_hover(MotionCurve::spring(0.18, 0.8), 1.0)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(false);
    connect(&m_hover, &MotionAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void UISeekSlider::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void UISeekSlider::setRange(double lower, double upper)
{
    // The value is left as it is, even outside the new range.
    m_lower = lower;
    m_upper = upper;
    update();
}

double UISeekSlider::drawnFraction() const
{
    // span() is at least 0.000001, so equal bounds do not divide by zero.
    return std::clamp((m_value - m_lower) / span(), 0.0, 1.0);
}

double UISeekSlider::knobLeft() const
{
    // The knob travels over the width less its own size, so it stays inside at both ends: at 200
    // px and a fraction of 0.25 it starts at 47.
    return std::max(0.0, (width() - kKnob) * drawnFraction());
}

// Maps over the full width, not the knob's travel: x = 50 of 200 px in a range of 0 to 1 gives
// 0.25. A drag beyond the widget gives the nearer bound.
double UISeekSlider::valueAt(double x) const
{
    const double w = std::max(1, width());
    return m_lower + span() * std::clamp(x / w, 0.0, 1.0);
}

void UISeekSlider::seekTo(double x)
{
    m_value = valueAt(x);
    update();
    Q_EMIT sliderMoved(m_value);
}

void UISeekSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    seekTo(event->position().x());
}

void UISeekSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        seekTo(event->position().x());
}

void UISeekSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton)
        m_dragging = false;
}

void UISeekSlider::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    m_hover.animateTo(1.15);
    QWidget::enterEvent(event);
}

void UISeekSlider::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_hover.animateTo(1.0);
    QWidget::leaveEvent(event);
}

void UISeekSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double midY = height() / 2.0;
    const QRectF track(0, midY - kTrack / 2, w, kTrack);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::uiHairline().resolved());
    p.drawRoundedRect(track, kTrack / 2, kTrack / 2);
    const double played = w * drawnFraction();
    if (played > 0) {
        p.setBrush(Palette::uiAccent().resolved());
        p.drawRoundedRect(QRectF(0, track.top(), played, kTrack), kTrack / 2, std::min(kTrack / 2, played / 2));
    }

    const QPointF centre(knobLeft() + kKnob / 2, midY);
    p.save();
    p.translate(centre);
    p.scale(knobScale(), knobScale());
    // A soft shadow one pixel down: black at 18 % spread over a 2 px blur.
    for (int i = 3; i >= 1; --i) {
        // Three overlapping discs share the opacity, so the shadow is darkest where all of them
        // lie and thins towards its edge.
        p.setBrush(QColor(0, 0, 0, int(255 * 0.18 / 3)));
        const double r = kKnob / 2 + i * 0.66;
        p.drawEllipse(QPointF(0, 1), r, r);
    }
    p.setBrush(Palette::uiPaper().resolved());
    p.setPen(QPen(Palette::uiAccent().resolved(0.35), 1.0));
    p.drawEllipse(QPointF(0, 0), kKnob / 2 - 0.5, kKnob / 2 - 0.5);
    p.restore();
}

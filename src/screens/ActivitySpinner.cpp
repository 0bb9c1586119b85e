/*
 * Draws a three-quarter arc whose start angle follows an endless animation. Each new animation
 * value asks for a repaint, and paintEvent() reads the current angle back. Showing the widget
 * starts the animation and hiding it stops it, so a hidden spinner causes no repaints.
 */
#include "screens/ActivitySpinner.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>

ActivitySpinner::ActivitySpinner(int size, QWidget* parent)
    : QWidget(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, such as the button the spinner covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(900);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ActivitySpinner::showEvent(QShowEvent*)
{
    m_turn.start();
}

void ActivitySpinner::hideEvent(QHideEvent*)
{
    m_turn.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::uiMidGray().resolved(), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign makes
    // the arc turn clockwise: at 90 degrees the start is -1440. The fixed span of 270 degrees
    // leaves a quarter open.
    p.drawArc(r, int(-m_turn.currentValue().toDouble() * 16), 270 * 16);
}

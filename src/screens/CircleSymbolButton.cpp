/*
 * Paints a filled circle with a symbol in it and lays a spinner over the middle while busy.
 * setBusy() both shows the spinner, which starts its own animation, and makes paintEvent() leave
 * the symbol out.
 */
#include "screens/CircleSymbolButton.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"
#include "screens/ActivitySpinner.h"

#include <QPainter>

CircleSymbolButton::CircleSymbolButton(const QString& symbol, int symbolSize, const DynamicColor& symbolColor,
    const DynamicColor& fill, bool ring, int diameter, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_symbolColor(symbolColor)
    , m_fill(fill)
    , m_ring(ring)
    , m_spinner(new ActivitySpinner(14, this))
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    // No layout manages the spinner; it is centred once, which is enough because the button's size
    // is fixed. With a diameter of 28 the 14 px spinner sits at 7, 7.
    m_spinner->move((diameter - m_spinner->width()) / 2, (diameter - m_spinner->height()) / 2);
    // Without an explicit hide, Qt would show this child together with the button.
    m_spinner->hide();
    TactileButtonStyle::apply(this);
}

void CircleSymbolButton::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

void CircleSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px ring inside the widget and on whole pixels.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_ring ? QPen(Palette::uiHairline().resolved(), 1) : Qt::NoPen);
    p.setBrush(m_fill.resolved());
    p.drawEllipse(circle);
    if (!m_busy)
        Kit::drawSymbol(p, QRectF(rect()), m_symbol, m_symbolSize, m_symbolColor.resolved());
}

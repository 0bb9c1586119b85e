/*
 * Paints a filled disc with a symbol over it, resolving both colours at each paint so that a
 * repaint after an appearance change shows the new ones.
 */
#include "screens/SymbolCircle.h"

#include "interface/kit/Kit.h"

#include <QPainter>

SymbolCircle::SymbolCircle(const QString& symbol, int diameter, int symbolSize, const DynamicColor& fill,
    const DynamicColor& symbolColor, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_fill(fill)
    , m_symbolColor(symbolColor)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedSize(diameter, diameter);
    // Mouse events pass to the widget beneath, so the circle does not swallow clicks meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolCircle::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill.resolved());
    p.drawEllipse(QRectF(rect()));
    Kit::drawSymbol(p, QRectF(rect()), m_symbol, m_symbolSize, m_symbolColor.resolved());
}

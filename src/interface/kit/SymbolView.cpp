/*
 * Paints one named symbol through Kit::drawSymbol, resolving its colour at each paint so that a
 * repaint is enough to follow the appearance. The size hint depends only on the pixel size given
 * at construction, so the setters need no geometry update.
 */
#include "interface/kit/SymbolView.h"

#include "interface/kit/Kit.h"

#include <QPainter>

SymbolView::SymbolView(const QString& name, int pixelSize, const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_pixelSize(pixelSize)
    , m_color(color)
{
    Kit::ensureRepaintOnAppearanceChange();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Mouse events pass to the widget underneath, so a symbol placed on a button does not swallow
    // its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setName(const QString& name)
{
    m_name = name;
    update();
}

void SymbolView::setColor(const DynamicColor& color)
{
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Kit::drawSymbol(p, QRectF(rect()), m_name, m_pixelSize, m_color.resolved());
}

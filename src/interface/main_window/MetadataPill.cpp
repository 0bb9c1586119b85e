/*
 * Paints a pill whose width follows its text: the constructor sets the font, sizeHint() measures
 * with it and paintEvent() draws at the same offsets, so a change of spacing must be made in both.
 */
#include "interface/main_window/MetadataPill.h"

#include "interface/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>

MetadataPill::MetadataPill(const QString& icon, const QString& text, const DynamicColor& color, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_text(text)
    , m_color(color)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(10, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MetadataPill::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size policy is Fixed, so the layout has to ask sizeHint() again; otherwise a longer text
    // would be cut.
    updateGeometry();
    update();
}

QSize MetadataPill::sizeHint() const
{
    const QFontMetrics fm(font());
    // A text 40 px wide gives 8 + 9 + 4 + 40 + 8 = 69.
    return QSize(8 + 9 + 4 + fm.horizontalAdvance(m_text) + 8, fm.height() + 8);
}

void MetadataPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, m_color.resolved(0.12));
    const QColor fg = m_color.resolved();
    Kit::drawSymbol(p, QRectF(8, (height() - 9) / 2.0, 9, 9), m_icon, 9, fg);
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRectF(8 + 9 + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

/*
 * Paints one sidebar tab from a symbol, a title and an active flag. setActive stores the flag and
 * schedules a repaint, and paintEvent picks fill and foreground from it. sizeHint and paintEvent
 * repeat the same horizontal offsets, so they must change together.
 */
#include "interface/main_window/SidebarTabButton.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"

#include <QPainter>
#include <QPainterPath>

SidebarTabButton::SidebarTabButton(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    Kit::ensureRepaintOnAppearanceChange();
    setText(title);
    setFont(Kit::font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TactileButtonStyle::apply(this);
}

void SidebarTabButton::setActive(bool active)
{
    // An unchanged flag causes no repaint.
    if (active == m_active)
        return;
    m_active = active;
    update();
}

QSize SidebarTabButton::sizeHint() const
{
    // Padding 12, symbol 13, gap 10, text, padding 12: a title 50 px wide in a font 16 px high
    // gives 97 by 32.
    const QFontMetrics fm(font());
    return QSize(12 + 13 + 10 + fm.horizontalAdvance(text()) + 12, std::max(fm.height(), 13) + 16);
}

void SidebarTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_active) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(shape, Palette::uiInk().resolved());
    }
    const QColor fg = m_active ? Palette::uiPaper().resolved() : Palette::uiInk().resolved();
    const QRectF symbol(12, (height() - 13) / 2.0, 13, 13);
    Kit::drawSymbol(p, symbol, m_icon, 13, fg);
    p.setFont(font());
    p.setPen(fg);
    p.drawText(
        QRectF(12 + 13 + 10, 0, width() - 12 - 13 - 10 - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

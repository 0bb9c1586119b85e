/*
 * Measures, paints and activates a single dropdown row. The static width calculation and the
 * painting use the same insets and symbol sizes, so a change to one must be made in the other.
 * Hovering sets a flag and repaints, and a click runs the tap callback from the row's own copy of
 * its data.
 */
#include "interface/kit/DropdownRowView.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TextFit.h"

#include <QPainter>
#include <QPainterPath>

DropdownRowView::DropdownRowView(const DropdownRow& row, QWidget* parent)
    : QAbstractButton(parent)
    , m_row(row)
{
    setFont(Kit::font(13, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setText(row.text);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_row.onTap)
            m_row.onTap();
    });
}

int DropdownRowView::widthFor(const DropdownRow& row)
{
    // A divider has no text, so it never widens the list.
    if (row.isDivider)
        return 0;
    // A text 100 px wide needs 12 + 100 + 4 + 12 = 128; a symbol adds 26 for 154, and a checkmark
    // 21 more for 175.
    int w = 12 + TextFit::widthFor(QFontMetricsF(Kit::font(13, QFont::Medium)), row.text) + 4 + 12;
    if (!row.icon.isEmpty())
        w += 16 + 10;
    if (row.isSelected)
        w += 10 + 11;
    return w;
}

QSize DropdownRowView::sizeHint() const
{
    return QSize(widthFor(m_row), 30);
}

void DropdownRowView::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DropdownRowView::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DropdownRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        // Stay inside the list's rounded outline.
        QPainterPath clip;
        if (parentWidget()) {
            // Moves the list's rectangle into this row's coordinates: for a first row at y 6 it
            // starts at y -6, so the hover fill is cut along the list's corners and not the row's.
            const QRectF list = QRectF(parentWidget()->rect()).translated(-QPointF(pos()));
            clip.addRoundedRect(list.adjusted(1, 1, -1, -1), 12, 12);
            p.setClipPath(clip);
        }
        p.fillRect(rect(), Palette::uiCanvas().resolved());
        p.setClipping(false);
    }
    int x = 12;
    const int right = width() - 12;
    if (!m_row.icon.isEmpty()) {
        Kit::drawSymbol(p, QRectF(x, 0, 16, height()), m_row.icon, 13, Palette::uiMidGray().resolved());
        x += 16 + 10;
    }
    int textRight = right - 4;
    if (m_row.isSelected) {
        Kit::drawSymbol(
            p, QRectF(right - 11, 0, 11, height()), QStringLiteral("checkmark"), 11, Palette::uiAccent().resolved());
        // The text stops 4 px before the checkmark. In a selected row 175 wide with a symbol it
        // runs from 38 to 148, which leaves 110 px for a 100 px text.
        textRight = right - 11 - 4;
    }
    p.setFont(font());
    p.setPen(Palette::uiInk().resolved());
    // A row narrower than its symbols would give a negative width, so it is held at zero.
    const QString shown = TextFit::elided(this, QFontMetricsF(font()), m_row.text, std::max(0, textRight - x));
    p.drawText(QRect(x, 0, std::max(0, textRight - x), height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        shown);
}

/*
 * Paints one template of the toolbar as a button and tracks the pointer for its hover look. Clicks
 * come from the button base class, and the content widget connects to them. The size hint and the
 * painting use the same horizontal insets, so a change to one needs the same change in the other.
 */
#include "ai/ui/AISelectionToolbarRow.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/TextFit.h"

#include <QCoreApplication>
#include <QPainter>

AISelectionToolbarRow::AISelectionToolbarRow(const AIPromptTemplate& promptTemplate, QWidget* parent)
    : QAbstractButton(parent)
    , m_template(promptTemplate)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(12, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(30);
    // Custom titles are looked up too: a title that happens to be a key shows its translation.
    setText(QCoreApplication::translate("Brimvel", m_template.title.toUtf8().constData()));
    TactileButtonStyle::apply(this);
}

QSize AISelectionToolbarRow::sizeHint() const
{
    const QFontMetrics fm(font());
    // Adds up to 69 px beside the title: 36 px before it for inset, symbol and gap, and 33 px
    // after it for gaps, chevron and inset.
    return QSize(10 + 16 + 10 + fm.horizontalAdvance(text()) + 4 + 10 + 9 + 10, 30);
}

void AISelectionToolbarRow::enterEvent(QEnterEvent* event)
{
    // The flag decides both the background and the chevron, so a change to it needs a repaint.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AISelectionToolbarRow::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AISelectionToolbarRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover)
        p.fillRect(rect(), Palette::uiCanvas().resolved());
    const int left = 10;
    const int right = width() - 10;
    Kit::drawSymbol(p, QRectF(left, 0, 16, height()), m_template.icon, 12, Palette::uiAccent().resolved(0.85));
    const int textLeft = left + 16 + 10;
    // The chevron keeps its place whether shown or not, so the title never jumps.
    const int chevronLeft = right - 9;
    if (m_hover)
        Kit::drawSymbol(p, QRectF(chevronLeft, 0, 9, height()), QStringLiteral("chevron.right"), 9,
            Palette::uiAccent().resolved(0.6));
    const int textRight = chevronLeft - 10 - 4;
    p.setFont(font());
    p.setPen(Palette::uiInk().resolved());
    // In the toolbar a row is 258 px wide without a scroll bar, which leaves 258 - 33 - 36 = 189
    // px; a longer title is elided. The lower bound keeps a very narrow row from giving a negative
    // width.
    const int textWidth = std::max(0, textRight - textLeft);
    p.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        TextFit::elided(this, QFontMetricsF(font()), text(), textWidth));
}

/*
 * Draws the row by hand from the button's text and three stored strings. Space is given out from
 * both ends: the tile on the left, chevron and badge on the right, and the title and subtitle get
 * what remains, elided to fit. sizeHint adds up the same distances that paintEvent uses, so a
 * change to one has to be made in the other.
 */
#include "interface/main_window/HeroActionRow.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/TextFit.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Shared by sizeHint and paintEvent, so that the badge is measured with the letter spacing it is
// drawn with.
QFont badgeFont()
{
    QFont f = Kit::font(10, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

} // namespace

HeroActionRow::HeroActionRow(
    const QString& icon, const QString& badge, const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_badge(badge)
    , m_subtitle(subtitle)
{
    Kit::ensureRepaintOnAppearanceChange();
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    TactileButtonStyle::apply(this);
}

void HeroActionRow::setBadge(const QString& badge)
{
    m_badge = badge;
    update();
}

QSize HeroActionRow::sizeHint() const
{
    const int textWidth = std::max(TextFit::widthFor(QFontMetricsF(Kit::font(14, QFont::DemiBold)), text()),
        TextFit::widthFor(QFontMetricsF(Kit::font(12)), m_subtitle));
    // Left to right: padding, tile, gap, text, gap, badge, gap, chevron, padding. With 200 px of
    // text and a 30 px badge that is 344 wide; the height is the tile with its padding, 68.
    return QSize(14 + 40 + 14 + textWidth + 8 + TextFit::widthFor(QFontMetricsF(badgeFont()), m_badge) + 14 + 10 + 14,
        14 + 40 + 14);
}

QSize HeroActionRow::minimumSizeHint() const
{
    // The row may shrink below its ideal width because paintEvent elides both texts.
    return QSize(240, 14 + 40 + 14);
}

void HeroActionRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 16, 16);
    p.fillPath(shape, Palette::uiSidebar().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1));
    p.drawPath(shape);

    const qreal midY = height() / 2.0;
    const QRectF tile(14, midY - 20, 40, 40);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 10, 10);
    p.fillPath(tilePath, Palette::uiCanvas().resolved());
    Kit::drawSymbol(p, tile, m_icon, 17, Palette::uiInk().resolved());

    // From the right: chevron, badge (14 apart, as the row's spacing).
    const qreal chevronX = width() - 14 - 10;
    Kit::drawSymbol(
        p, QRectF(chevronX, midY - 5, 10, 10), QStringLiteral("chevron.right"), 10, Palette::uiMidGray().resolved());
    const QFont bf = badgeFont();
    const qreal badgeWidth = QFontMetricsF(bf).horizontalAdvance(m_badge);
    const qreal badgeX = chevronX - 14 - badgeWidth;
    p.setFont(bf);
    p.setPen(Palette::uiMidGray().resolved());
    // The 2 px beyond the measured width are slack for the last letter; badgeX does not count
    // them.
    p.drawText(QRectF(badgeX, 0, badgeWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_badge);

    const qreal textX = tile.right() + 14;
    // In a 400 px row with a 30 px badge, badgeX is 332 and textX 68, which leaves 256. A badge
    // too wide for the row would make this negative, hence the floor of zero.
    const qreal textWidth = std::max<qreal>(0, badgeX - 8 - textX);
    const QFont titleFont = Kit::font(14, QFont::DemiBold);
    const QFont subFont = Kit::font(12);
    const QFontMetricsF tm(titleFont), sm(subFont);
    const qreal block = tm.height() + 2 + sm.height();
    // Title and subtitle are centred as one block: heights of 17 and 15 make 34, so in a 68 px row
    // the title starts at 17.
    const qreal top = midY - block / 2;
    p.setFont(titleFont);
    p.setPen(Palette::uiInk().resolved());
    p.drawText(QRectF(textX, top, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        TextFit::elided(this, tm, text(), textWidth));
    p.setFont(subFont);
    p.setPen(Palette::uiMidGray().resolved());
    p.drawText(QRectF(textX, top + tm.height() + 2, textWidth, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        TextFit::elided(this, sm, m_subtitle, textWidth, 1));
}

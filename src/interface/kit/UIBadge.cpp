/*
 * Paints upper-cased text on an outlined pill sized to fit it. Measuring and painting both use
 * displayedText and the widget's own font, so a change to either must reach both.
 */
#include "interface/kit/UIBadge.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>

UIBadge::UIBadge(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    Kit::ensureRepaintOnAppearanceChange();
    QFont f = Kit::font(10, QFont::DemiBold);
    // Stored in the widget's font so that sizeHint counts the spacing too.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UIBadge::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QSize UIBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    // Leaves 10 px at each side and 4 px above and below.
    return QSize(qCeil(fm.horizontalAdvance(displayedText())) + 20, fm.height() + 8);
}

void UIBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives round ends: a badge 20 px high has a 19 px shape and a radius of 9.5.
    // The cap of 18 matters only for much larger ones.
    const qreal radius = std::min({ 18.0, r.height() / 2, r.width() / 2 });
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, Palette::uiCanvas().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);
    p.setFont(font());
    p.setPen(Palette::uiMidGray().resolved());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, displayedText());
}

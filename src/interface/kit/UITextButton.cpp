/*
 * Draws a pill button with a title in one of three looks. The kind given at construction selects
 * fill, outline, text colour and side inset. The colours are resolved anew at each paint, so a
 * repaint is enough after an appearance change. Clicks and keys are left to QAbstractButton.
 */
#include "interface/kit/UITextButton.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

UITextButton::UITextButton(Kind kind, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
{
    Kit::ensureRepaintOnAppearanceChange();
    setText(title);
    setFont(Kit::font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TactileButtonStyle::apply(this);
}

QSize UITextButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // minimumSizeHint returns the same size, so a layout that respects it does not cut the title.
    return QSize(fm.horizontalAdvance(text()) + 2 * horizontalInset(), fm.height() + 16);
}

QColor UITextButton::textColor() const
{
    switch (m_kind) {
    case Kind::Primary:
        return Palette::uiOnInk().resolved();
    case Kind::Outline:
        return Palette::uiInk().resolved();
    case Kind::Destructive:
        return Palette::uiEmber().resolved();
    }
    return {};
}

QColor UITextButton::fillColor() const
{
    switch (m_kind) {
    case Kind::Primary:
        return Palette::uiInk().resolved();
    case Kind::Outline:
        return Palette::uiPaper().resolved();
    case Kind::Destructive:
        return Palette::uiEmber().resolved(0.1);
    }
    return {};
}

QColor UITextButton::outlineColor() const
{
    switch (m_kind) {
    case Kind::Primary:
        // An invalid colour makes paintEvent skip the outline.
        return {};
    case Kind::Outline:
        return Palette::uiHairline().resolved();
    case Kind::Destructive:
        return Palette::uiEmber().resolved(0.2);
    }
    return {};
}

void UITextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, so the 1 px pen covers whole pixels and is not cut at the widget's
    // edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A wide button 32 px high gets 31 / 2 = 15.5 and fully round ends; above 37 px the radius
    // stays at 18.
    const qreal radius = std::min({ 18.0, r.height() / 2, r.width() / 2 });
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, fillColor());
    const QColor outline = outlineColor();
    if (outline.isValid()) {
        p.setPen(QPen(outline, 1.0));
        p.drawPath(shape);
    }
    p.setPen(textColor());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void UITextButton::changeEvent(QEvent* event)
{
    // The size hint depends on the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

/*
 * Subclasses choose symbol, title and done state through setLook, which stores them and asks for a
 * new layout and repaint; sizeHint and paintEvent then work from the same fixed offsets.
 */
#include "interface/main_window/FeedbackPillButton.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"

#include <QPainter>
#include <QPainterPath>

FeedbackPillButton::FeedbackPillButton(QWidget* parent)
    : QAbstractButton(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TactileButtonStyle::apply(this);
}

void FeedbackPillButton::setLook(const QString& symbol, const QString& title, bool done)
{
    m_symbol = symbol;
    m_done = done;
    setText(title);
    // The title's width feeds sizeHint, and the Fixed policy holds the button to that hint, so a
    // new title needs a new layout.
    updateGeometry();
    update();
}

QSize FeedbackPillButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Padding, symbol, gap, title, padding: a 60 px title gives 105 px. Changed offsets must be
    // changed in paintEvent too.
    return QSize(14 + 11 + 6 + fm.horizontalAdvance(text()) + 14, fm.height() + 16);
}

void FeedbackPillButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height caps the radius, so a low pill gets fully round ends: 32 px high gives 15.5.
    const qreal radius = std::min(18.0, r.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, Palette::uiPaper().resolved());
    p.setPen(QPen(m_done ? Palette::uiSuccess().resolved(0.5) : Palette::uiHairline().resolved(), 1));
    p.drawPath(shape);
    const QColor fg = m_done ? Palette::uiSuccess().resolved() : Palette::uiInk().resolved();
    Kit::drawSymbol(p, QRectF(14, (height() - 11) / 2.0, 11, 11), m_symbol, 11, fg);
    p.setFont(font());
    p.setPen(fg);
    p.drawText(QRectF(14 + 11 + 6, 0, width() - 14 - 11 - 6, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

#include "interface/kit/Kit.h"

#include "common/Appearance.h"
#include "common/IconRegistry.h"
#include "common/Palette.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

QFont Kit::font(int pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

void Kit::ensureRepaintOnAppearanceChange()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&Appearance::shared(), &Appearance::changed, qApp, [] {
        const auto windows = QApplication::topLevelWidgets();
        // Children inside the dirty area repaint with their parent; a full update covers them all.
        for (QWidget* w : windows)
            w->update();
    });
}

namespace {

void setKitPalette(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Palette::uiCanvas().resolved());
    p.setColor(QPalette::WindowText, Palette::uiInk().resolved());
    p.setColor(QPalette::Base, Palette::uiPaper().resolved());
    p.setColor(QPalette::AlternateBase, Palette::uiSidebar().resolved());
    p.setColor(QPalette::Text, Palette::uiInk().resolved());
    p.setColor(QPalette::PlaceholderText, Palette::uiMidGray().resolved());
    p.setColor(QPalette::Button, Palette::uiPaper().resolved());
    p.setColor(QPalette::ButtonText, Palette::uiInk().resolved());
    p.setColor(QPalette::Mid, Palette::uiHairline().resolved());
    p.setColor(QPalette::Highlight, Palette::uiAccent().resolved(0.25));
    p.setColor(QPalette::HighlightedText, Palette::uiInk().resolved());
    p.setColor(QPalette::ToolTipBase, Palette::uiPaper().resolved());
    p.setColor(QPalette::ToolTipText, Palette::uiInk().resolved());
    widget->setPalette(p);
}

} // namespace

void Kit::applyPalette(QWidget* widget)
{
    setKitPalette(widget);
    QPointer<QWidget> guard(widget);
    QObject::connect(&Appearance::shared(), &Appearance::changed, widget, [guard] {
        if (guard)
            setKitPalette(guard);
    });
}

void Kit::drawSymbol(QPainter& painter, const QRectF& rect, const QString& name, int pixelSize, const QColor& color)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = IconRegistry::pixmap(name, pixelSize, color, dpr);
    const QSizeF size(pixelSize, pixelSize);
    painter.drawPixmap(
        QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), pm, QRectF(pm.rect()));
}

void Kit::drawFramedRect(
    QPainter& painter, const QRectF& bounds, qreal radius, const QColor& fill, const QColor& outline)
{
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

#pragma once

#include "common/DynamicColor.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <functional>

class QLabel;
class QObject;
class QPainter;
class QRectF;
class QWidget;

// Small shared pieces of the design kit: fonts by pixel size, drawing a symbol, and the hook that
// repaints every window when the appearance changes (colours are resolved while painting).
namespace Kit {

// The system font at `pixelSize` logical pixels and `weight` (medium → QFont::Medium, semibold →
// QFont::DemiBold).
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// Connects the appearance to a repaint of every top-level widget, once per process. Every kit widget
// calls it; screens that paint with the palette may call it too.
void ensureRepaintOnAppearanceChange();

// Sets a widget's palette (window, base, text, button, highlight) from the kit colours and keeps it in
// step with the appearance: for the platform's own widgets (fields, scroll bars) inside kit screens.
void applyPalette(QWidget* widget);

// Runs `apply` at every change of the appearance for as long as `context` lives. A repaint alone
// redraws what is resolved while painting; colours a view took once (a palette, extra selections, a
// pixmap drawn in a colour, a text's formats) must be taken again here.
void onAppearanceChange(QObject* context, std::function<void()> apply);

// Sets `role` of the widget's palette, in every colour group, to `color`, and again at every change
// of the appearance.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const DynamicColor& color);

// Shows a text written in Markdown in `label` with its links in `linkColor`, again at every change of
// the appearance. (A label reading Markdown itself colours links with the application's default link
// colour, whatever its own palette says.)
void setMarkdownText(QLabel* label, const QString& markdown, const DynamicColor& linkColor);

// Draws the symbol `name` (IconRegistry) centred in `rect`, `pixelSize` high, in `color`.
void drawSymbol(QPainter& painter, const QRectF& rect, const QString& name, int pixelSize, const QColor& color);

// Fills a rounded rectangle of `radius` in `bounds` and outlines it with 1 px of `outline`, inset half a
// pixel so the outline lies on whole pixels: the frame of the kit's fields and framed buttons.
void drawFramedRect(QPainter& painter, const QRectF& bounds, qreal radius, const QColor& fill, const QColor& outline);

} // namespace Kit

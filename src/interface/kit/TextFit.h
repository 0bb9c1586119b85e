#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

class QWidget;

// Where an interface text had to be cut to fit its place. Widgets that draw their own text cut it
// through here, and each remembers which of its texts did not fit the last time it drew them, so a
// check over a whole screen finds every cut text without knowing how each widget draws. A widget that
// draws several texts gives each place its own `slot`; a new text in a slot replaces the old one.
namespace TextFit {

// `text` as it fits `width` (cut with "…" when wider), measured in fractions of a pixel; `owner`
// remembers whether it had to be cut.
QString elided(QWidget* owner, const QFontMetricsF& metrics, const QString& text, qreal width, int slot = 0);

// Records whether `owner` shows `text` in `slot` cut (elided, clipped or on fewer lines than it needs).
void mark(QWidget* owner, const QString& text, bool cut, int slot = 0);

// Marks `widget` as showing a preview of longer content (a note's or an instruction's first line), cut
// by design: it is never reported as cut.
void allowCut(QWidget* widget);

// The texts `widget` showed cut the last time it drew them.
QStringList cutTexts(const QWidget* widget);

// Whether `widget` has drawn a text of its own through here.
bool drawsText(const QWidget* widget);

// The whole pixels a line of `text` needs: its fractional width rounded up.
int widthFor(const QFontMetricsF& metrics, const QString& text);

} // namespace TextFit

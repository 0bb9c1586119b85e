#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The interface's symbols by name ("chevron.down", "sparkles", …). A fixed table maps each name to an
// icon of the freedesktop theme (Adwaita is the fallback theme) or to one of our own small drawings
// where no theme icon fits. A name is only ever a key into that table: it never becomes a file path, and
// an unknown name draws the fallback symbol. Symbols are monochrome and tinted when drawn.
namespace IconRegistry {

enum class Source { Theme, Bundled, Fallback };

struct Entry {
    Source source = Source::Fallback;
    QString themeName; // for Source::Theme
    QString bundledName; // for Source::Bundled (a key of our own drawings)
};

// The table's entry for `name`; Source::Fallback for an unknown name.
Entry entry(const QString& name);
bool contains(const QString& name);
// Every name in the table, in table order.
QStringList names();

// The symbol drawn in `color` into a square of `logicalSize` pixels at `devicePixelRatio`. Falls back to
// our own drawing when the theme lacks the icon. Never null.
QPixmap pixmap(const QString& name, int logicalSize, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace IconRegistry

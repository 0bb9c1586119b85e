#pragma once

#include <QColor>
#include <QString>

// Colours written as hexadecimal text ("#f5f5f5", "abc"). Any text is accepted: what cannot be read
// gives opaque black, and an opacity in the text is never read.
namespace HexColor {

QColor parse(const QString& text);

} // namespace HexColor

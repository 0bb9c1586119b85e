#pragma once

#include <QString>

// Counting text the way a person sees it. QString indices are UTF-16 units; "characters" in the
// product's rules are user-perceived characters (grapheme clusters).
namespace TextUnits {

qsizetype graphemeCount(const QString& text);
// True when `pos` (a UTF-16 index) does not split a surrogate pair.
bool isUtf16Boundary(const QString& text, qsizetype pos);

} // namespace TextUnits

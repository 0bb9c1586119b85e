#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Counting text the way a person sees it. QString indices are UTF-16 units; "characters" in the
// product's rules are user-perceived characters (extended grapheme clusters), found with ICU's
// character break iterator (Qt's own boundary finder splits Thai runs and emoji sequences).
// Safe from any thread: each thread keeps one break iterator of its own.
namespace TextUnits {

qsizetype graphemeCount(QStringView text);
// The count, but stops at `limit`: min(graphemeCount(text), limit), without walking the rest of a long text.
qsizetype graphemeCount(QStringView text, qsizetype limit);
// Where the user-perceived characters begin, and the text's end: character k is the range
// [bounds[k], bounds[k + 1]). Always starts with 0; an empty text gives { 0 }.
std::vector<qsizetype> graphemeBounds(QStringView text);

// True when `pos` (a UTF-16 index) does not split a surrogate pair.
bool isUtf16Boundary(const QString& text, qsizetype pos);

} // namespace TextUnits

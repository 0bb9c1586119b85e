#pragma once

#include <QList>
#include <QString>

// Case- and diacritic-insensitive matching, the one module every search uses. A text is folded by
// decomposing each character (NFD), dropping the non-spacing marks and case-folding what is left, so
// "Ёжик йод" and "ежик иод" fold alike ("ё" = "е", "й" = "и"). A match found in the folded text is
// mapped back to the UTF-16 range of the original text it covers.
namespace TextFolding {

// A range of UTF-16 units in the original text.
struct Range {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const Range&) const = default;
};

// The folded text alone: what a filter keeps per note.
QString fold(const QString& text);

// The folded text with, for each folded unit, the original range it came from.
struct Folded {
    QString text;
    QList<qsizetype> start; // original index of the character unit i came from
    QList<qsizetype> end; // one past that character's last unit

    // The original range covered by the folded units [from, from + length).
    Range originalRange(qsizetype from, qsizetype length) const;
};
Folded foldWithMap(const QString& text);

// True when `foldedText` contains `foldedQuery`; an empty query (also one that folds to nothing,
// such as a lone accent) matches nothing.
bool containsFolded(const QString& foldedText, const QString& foldedQuery);

// Every non-overlapping match of `query` in `text`, left to right, as ranges of `text`.
QList<Range> findAll(const QString& text, const QString& query);

} // namespace TextFolding

#pragma once

#include "dictation/TimedWord.h"

#include <QList>
#include <QString>
#include <optional>

// The pure parts of the synchronised transcript: where each recognised word stands in the displayed
// text, the seek links carried by the words, the word under the playhead and the player's time text.
// Positions are UTF-16 units of the displayed text.
namespace WordAlignment {

// The location of a word that was given no place.
constexpr qsizetype NotFound = -1;

struct Range {
    qsizetype location = NotFound;
    qsizetype length = 0;
    bool found() const { return location != NotFound; }
    bool operator==(const Range&) const = default;
};

// Up to this many words × tokens the words and tokens are aligned whole by their longest common
// subsequence (quadratic time and three bytes a cell); above it, block by block between anchor words.
constexpr qint64 CellLimit = 5'000'000;

// One range per word, in word order, the ranges increasing and never overlapping; empty when there is
// no word, no text or no token in the text. The usual case, the words joined by whitespace, is an
// exact walk; otherwise the words are aligned with the text's tokens after folding case and
// diacritics and keeping only letters and numbers. A word without a counterpart stays not found and
// costs the words after it nothing.
QList<Range> wordRanges(const QString& text, const QList<TimedWord>& words);

// The whitespace that separates tokens; a surrogate unit counts as one, so a character outside the
// BMP (an emoji) ends a token and belongs to none.
bool isSeparator(char16_t unit);
// The text's tokens: its runs between separators, in order.
QList<Range> tokens(const QString& text);
// A token's or a word's form for the alignment: folded, letters and numbers only (each with the marks
// and joiners that belong to it), lower case.
QString normalizedForm(const QString& text);

// "brimvel://seek/<start>", the start written as the shortest plain decimal text that reads back as
// the same number, always with a fractional part and never with an exponent ("12.48", "3.0", "0.0001").
QString seekLink(double start);
// The time a clicked link seeks to: only the "brimvel" scheme, with a last path component that reads
// wholly as a finite number. Anything else is not ours and is left alone.
std::optional<double> seekTime(const QString& href);

// The word under the playhead `t`: the word whose [start, end) holds t, else the last word that began
// before t (a word stays lit through the pause after it), the last word at or after the end, and none
// before the first word. `words` are in spoken order.
std::optional<int> currentWordIndex(const QList<TimedWord>& words, double t);

// The player's time text "mm:ss": negative times read 0, seconds rounded half away from zero, the
// minutes not capped at 59.
QString formatTime(double seconds);

} // namespace WordAlignment

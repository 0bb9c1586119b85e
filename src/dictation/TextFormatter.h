#pragma once

#include "dictation/NoteText.h"

#include <QRegularExpression>
#include <QString>

// The text rules of the engine: sentences and short paragraphs for a recognised text, hesitations removed
// from a dictation before delivery, and the end of a dictated fragment made ready for the next one.
// Pure functions, callable from any thread.
namespace TextFormatter {

// Whole-word "э-э", "э‑э-э" or "эээ" (any case); a single "э" or "ээ" is a real word.
const QRegularExpression& hesitation();

// Cuts the text into sentences (after ".", "!" or "?" and closing quotes, when white space and then an
// upper-case letter, a dash or an opening quote follow) and groups them into paragraphs of at most three
// sentences, separated by a blank line; a line of dialogue starts a paragraph of its own.
QString formatIntoParagraphs(const QString& text);
// True when formatIntoParagraphs gives `text` back as it is, told without cutting the text into characters: a
// text without ".", "!" or "?" is one sentence, and one that neither starts nor ends with white space (nor ends
// with a mark that could belong to white space before it) is not trimmed either. False only means "not known".
bool leavesUnchanged(QStringView text);
bool leavesUnchanged(const NoteText& text);
// The text without hesitations, with the commas and spaces around them tidied.
QString textForDictationPaste(const QString& text);
// Drops one final "." (not an ellipsis) and ends the text with a space so the next fragment can follow.
QString spacedForAutoPaste(const QString& text);

} // namespace TextFormatter

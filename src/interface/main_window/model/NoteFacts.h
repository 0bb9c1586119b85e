#pragma once

#include <QString>
#include <optional>

// The facts the note pane shows about a note beside its date: speed factor, length and reading time.
namespace NoteFacts {

// "x" and the factor rounded as C's "%.0f" does; "x1" when the factor is absent, zero or negative.
QString speedText(std::optional<double> speedup);
// The user-perceived characters of the text.
qsizetype characterCount(const QString& text);
// Whole minutes at 900 characters a minute, at least one.
qsizetype readingMinutes(qsizetype characters);
// "<count> зн" and "~<minutes> мин чтения", the units through the string tables.
QString characterText(qsizetype characters);
QString readingTimeText(qsizetype characters);

} // namespace NoteFacts

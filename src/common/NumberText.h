#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Number texts independent of the process locale. QCoreApplication calls setlocale(LC_ALL, ""), so printf
// and strtod follow the user's decimal separator, and Qt's own formatting rounds ties away from zero.
// These follow C's "%.Nf": correct rounding of the exact binary value, ties to even, a dot.
namespace NumberText {

// The text of "%.<decimals>f" in the C locale.
QString fixed(double value, int decimals);
// The shortest text that reads back as the same double ("1.5", "3", "0.1"), C locale.
QString shortest(double value);
// Reads a whole text as a number in the C locale (optional sign, digits, dot, exponent). No blanks,
// no trailing characters, no locale separators; nan and infinities are refused.
std::optional<double> parse(QStringView text);
// Reads the number at the start of a text (after optional blanks) and tells how many units it used.
std::optional<double> parseLeading(QStringView text, qsizetype* used = nullptr);

} // namespace NumberText

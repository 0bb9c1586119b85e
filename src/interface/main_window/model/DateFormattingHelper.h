#pragma once

#include <QString>
#include <utility>

// Turns a note's stored date ("dd.MM.yyyy, HH:mm") into the long date of the user's language
// ("16 декабря 2024") and its time ("17:05").
namespace DateFormattingHelper {

// The date to show and the time part (empty when the stored text has none). A date part that does
// not parse is returned as it stands.
std::pair<QString, QString> formatRussianDate(const QString& stored);

} // namespace DateFormattingHelper

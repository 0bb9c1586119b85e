#pragma once

#include <QString>

class QTranslator;

// The string tables built into the program (":/i18n/brimvel_<lang>.qm"). The interface texts are Russian
// and double as keys; the Russian table carries the wording of the symbolic keys ("HotKey.ModeToggle"),
// the English table every text.
namespace AppTranslator {

// Installs the table of `language` ("ru" or "en") into the application, replacing the one installed
// before, and makes that language the default locale so dates and numbers shown follow it. Returns
// whether the table was found.
bool install(const QString& language);

// The installed table's language; empty before install().
QString installedLanguage();

} // namespace AppTranslator

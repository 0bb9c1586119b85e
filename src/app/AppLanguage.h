#pragma once

#include <QList>
#include <QString>

// The interface language the user picked: the system's choice, Russian or English.
enum class AppLanguage { System, Ru, En };

namespace AppLanguages {

// All choices in the order the settings page lists them.
QList<AppLanguage> all();
// "system", "ru" or "en".
QString rawValue(AppLanguage language);
// "ru" → Ru, "en" → En; any other text (absent, unknown) is the system's choice.
AppLanguage fromRawValue(const QString& raw);

} // namespace AppLanguages

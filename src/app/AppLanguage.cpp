/*
 * Converts the interface language choice to and from a short text; the two directions agree, so
 * each choice survives the round trip.
 */
#include "app/AppLanguage.h"

namespace AppLanguages {

QList<AppLanguage> all()
{
    return { AppLanguage::System, AppLanguage::Ru, AppLanguage::En };
}

QString rawValue(AppLanguage language)
{
    switch (language) {
    case AppLanguage::Ru:
        return QStringLiteral("ru");
    case AppLanguage::En:
        return QStringLiteral("en");
    case AppLanguage::System:
        break;
    }
    return QStringLiteral("system");
}

AppLanguage fromRawValue(const QString& raw)
{
    // The comparison is exact and case-sensitive: "ru" gives Ru, while "RU" falls through to
    // System.
    if (raw == QLatin1String("ru"))
        return AppLanguage::Ru;
    if (raw == QLatin1String("en"))
        return AppLanguage::En;
    return AppLanguage::System;
}

} // namespace AppLanguages

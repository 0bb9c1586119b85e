/*
 * Switches the interface language with two translators, one for the program's texts and one for
 * Qt's own, which are made once and reloaded by each install().
 */
#include "app/AppTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QTranslator* g_translator = nullptr;
// Qt's own texts (the buttons of file dialogs and message boxes) in the same language.
QTranslator* g_qtTranslator = nullptr;
QString g_language;
} // namespace

namespace AppTranslator {

bool install(const QString& language)
{
    if (!g_translator)
        g_translator = new QTranslator(QCoreApplication::instance());
    else
        QCoreApplication::removeTranslator(g_translator);
    // The old table is already removed, so after a failed load the texts appear as their source
    // keys. "en" loads ":/i18n/brimvel_en.qm".
    const bool loaded = g_translator->load(QStringLiteral(":/i18n/brimvel_") + language + QStringLiteral(".qm"));
    if (loaded)
        QCoreApplication::installTranslator(g_translator);
    if (!g_qtTranslator)
        g_qtTranslator = new QTranslator(QCoreApplication::instance());
    else
        QCoreApplication::removeTranslator(g_qtTranslator);
    if (g_qtTranslator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(g_qtTranslator);
    // Set even when the table was not found, so installedLanguage() names the language last asked
    // for.
    g_language = language;
    QLocale::setDefault(QLocale(language == QLatin1String("en") ? QStringLiteral("en_US") : QStringLiteral("ru_RU")));
    // Reports on the program's own table only; a missing Qt table does not count.
    return loaded;
}

QString installedLanguage()
{
    return g_language;
}

} // namespace AppTranslator

#include "app/AppTranslator.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {
QTranslator* g_translator = nullptr;
QString g_language;
} // namespace

namespace AppTranslator {

bool install(const QString& language)
{
    if (!g_translator)
        g_translator = new QTranslator(QCoreApplication::instance());
    else
        QCoreApplication::removeTranslator(g_translator);
    const bool loaded = g_translator->load(QStringLiteral(":/i18n/brimvel_") + language + QStringLiteral(".qm"));
    if (loaded)
        QCoreApplication::installTranslator(g_translator);
    g_language = language;
    QLocale::setDefault(QLocale(language == QLatin1String("en") ? QStringLiteral("en_US") : QStringLiteral("ru_RU")));
    return loaded;
}

QString installedLanguage()
{
    return g_language;
}

} // namespace AppTranslator

/*
 * Keeps two preferences in step: the user's choice of language, and the language list that apply()
 * derives from it. The constructor and select() both run apply(), so the list is rewritten from
 * the choice when an instance is created and at a change. A running process is not switched over;
 * select() ends with the relaunch step it was given. interfaceLanguage() works the other way, from
 * the lists down to "ru" or "en".
 */
#include "app/LanguageSettings.h"

#include "app/Relauncher.h"
#include "common/Preferences.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

namespace {
constexpr auto kAppLanguage = PreferenceKeys::appLanguage;
constexpr auto kAppleLanguages = PreferenceKeys::appleLanguages;
} // namespace

LanguageSettings& LanguageSettings::shared()
{
    static LanguageSettings* instance
        = new LanguageSettings(Preferences::shared(), &LanguageSettings::relaunchApplication);
    return *instance;
}

LanguageSettings::LanguageSettings(Preferences& preferences, std::function<void()> relaunch, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_relaunch(std::move(relaunch))
{
    // Listens to the preferences rather than to select(), so a write to the key from elsewhere is
    // announced too.
    connect(&m_preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == kAppLanguage.key())
            Q_EMIT rawLanguageChanged();
    });
    apply();
}

QString LanguageSettings::rawLanguage() const
{
    return m_preferences.get(kAppLanguage);
}

void LanguageSettings::apply()
{
    switch (language()) {
    case AppLanguage::Ru:
        m_preferences.set(kAppleLanguages, QStringList { QStringLiteral("ru") });
        break;
    case AppLanguage::En:
        m_preferences.set(kAppleLanguages, QStringList { QStringLiteral("en") });
        break;
    case AppLanguage::System:
        m_preferences.remove(kAppleLanguages);
        break;
    }
}

void LanguageSettings::select(AppLanguage language)
{
    if (this->language() == language)
        return;
    // Stored first, because apply() reads the choice back through language(); the other way round
    // the old list would be written again.
    m_preferences.set(kAppLanguage, AppLanguages::rawValue(language));
    apply();
    if (m_relaunch)
        m_relaunch();
}

QString LanguageSettings::interfaceLanguage(const QStringList& overrideList, const QStringList& systemLanguages)
{
    const auto pick = [](const QStringList& list) -> QString {
        for (const QString& tag : list) {
            // The region is cut off at either separator: "ru-RU" gives "ru" and "en_US" gives
            // "en", while a "de-DE" before them is passed over.
            const QString lang = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
            if (lang == QLatin1String("ru") || lang == QLatin1String("en"))
                return lang;
        }
        return {};
    };
    QString chosen = pick(overrideList);
    if (chosen.isEmpty())
        chosen = pick(systemLanguages);
    return chosen.isEmpty() ? QStringLiteral("ru") : chosen;
}

QString LanguageSettings::currentInterfaceLanguage(Preferences& preferences)
{
    return interfaceLanguage(preferences.get(kAppleLanguages), QLocale::system().uiLanguages());
}

void LanguageSettings::relaunchApplication()
{
    // A failure to start the new copy is not reported: the user starts the application again by hand.
    Relauncher::startDetachedAfter(Relauncher::ownProgram(), QCoreApplication::arguments().mid(1), 1);
    // Ends through the event loop, so select() returns to its caller first.
    QTimer::singleShot(500, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

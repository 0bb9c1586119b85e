#pragma once

#include "app/AppLanguage.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Preferences;

// The interface language: stores the choice under "appLanguage", turns it into the application's own
// override of the system's language list ("AppleLanguages") and relaunches so the change takes effect.
class LanguageSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString rawLanguage READ rawLanguage NOTIFY rawLanguageChanged)
public:
    // The process's instance over the shared preferences; its creation applies the stored choice.
    static LanguageSettings& shared();

    // An instance over given preferences with a given relaunch step (tests pass a fake). Applies at once.
    LanguageSettings(Preferences& preferences, std::function<void()> relaunch, QObject* parent = nullptr);

    // The stored raw value; "system" when the preference is absent or not a text.
    QString rawLanguage() const;
    AppLanguage language() const { return AppLanguages::fromRawValue(rawLanguage()); }

    // Writes ["ru"] or ["en"] under "AppleLanguages", or removes it for any other choice.
    void apply();
    // Changes the choice and relaunches; the same choice again does nothing.
    void select(AppLanguage language);

    // The language the interface shows, "ru" or "en": the override when one is stored, else the first
    // of the system's languages we have texts for, else Russian, the language the texts are written in.
    static QString interfaceLanguage(const QStringList& overrideList, const QStringList& systemLanguages);
    // interfaceLanguage() for this process: the stored override and the system's interface languages.
    static QString currentInterfaceLanguage(Preferences& preferences);

    // Starts a new copy of the application one second from now and ends this one half a second from now.
    static void relaunchApplication();

Q_SIGNALS:
    void rawLanguageChanged();

private:
    Preferences& m_preferences;
    std::function<void()> m_relaunch;
};

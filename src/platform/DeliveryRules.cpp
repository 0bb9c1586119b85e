/*
 * Recognises applications by comparing both parts of their WM_CLASS with fixed lists of names. The
 * three predicates share classIs() and differ only in the names they pass to it.
 */
#include "platform/DeliveryRules.h"

#include <QStringList>

namespace {

bool classIs(const ActiveWindow& app, const QStringList& names)
{
    // The whole name must match, apart from case: "Konsole" matches "konsole", while
    // "konsole-beta" would not. A hit in either the class or the instance is enough, so one list
    // can mix both kinds of name.
    for (const QString& n : names) {
        if (app.wmClass.compare(n, Qt::CaseInsensitive) == 0 || app.wmInstance.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    }
    // A window with both parts empty also ends here, since no list holds an empty name.
    return false;
}

} // namespace

namespace DeliveryRules {

bool isTerminal(const ActiveWindow& app)
{
    // xterm and urxvt are left out on purpose: neither pastes the clipboard with Ctrl+Shift+V.
    static const QStringList terminals { QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"), QStringLiteral("xfce4-terminal"), QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"), QStringLiteral("qterminal"), QStringLiteral("terminator"),
        QStringLiteral("tilix"), QStringLiteral("guake"), QStringLiteral("yakuake"), QStringLiteral("alacritty"),
        QStringLiteral("kitty"), QStringLiteral("wezterm"), QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"), QStringLiteral("st-256color"), QStringLiteral("terminology"),
        QStringLiteral("org.gnome.console"), QStringLiteral("kgx"), QStringLiteral("deepin-terminal"),
        QStringLiteral("terminix"), QStringLiteral("sakura"), QStringLiteral("roxterm"),
        QStringLiteral("cool-retro-term"), QStringLiteral("tabby"), QStringLiteral("hyper"), QStringLiteral("blackbox"),
        QStringLiteral("com.raggesilver.blackbox") };
    return classIs(app, terminals);
}

bool isTelegram(const ActiveWindow& app)
{
    return classIs(app,
        { QStringLiteral("TelegramDesktop"), QStringLiteral("telegram-desktop"),
            QStringLiteral("org.telegram.desktop") });
}

bool isOneMe(const ActiveWindow& app)
{
    return classIs(app, { QStringLiteral("ru.oneme.desktop") });
}

QString displayName(const ActiveWindow& app)
{
    // The result is empty when both parts are empty.
    return app.wmClass.isEmpty() ? app.wmInstance : app.wmClass;
}

} // namespace DeliveryRules

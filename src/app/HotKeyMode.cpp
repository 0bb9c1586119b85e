/*
 * Maps the hot key modes to their stored text and title key; a value other than push-to-talk is
 * treated as toggle.
 */
#include "app/HotKeyMode.h"

#include <QtGlobal>

namespace HotKeyModes {

QList<HotKeyMode> all()
{
    return { HotKeyMode::Toggle, HotKeyMode::PushToTalk };
}

QString rawValue(HotKeyMode mode)
{
    return mode == HotKeyMode::PushToTalk ? QStringLiteral("pushToTalk") : QStringLiteral("toggle");
}

HotKeyMode fromRawValue(const QString& text)
{
    return text == QLatin1String("pushToTalk") ? HotKeyMode::PushToTalk : HotKeyMode::Toggle;
}

const char* titleKey(HotKeyMode mode)
{
    // QT_TRANSLATE_NOOP only marks the key for the translation tools and returns it unchanged, so
    // the caller has to translate it in the "Brimvel" context.
    return mode == HotKeyMode::PushToTalk ? QT_TRANSLATE_NOOP("Brimvel", "HotKey.ModePushToTalk")
                                          : QT_TRANSLATE_NOOP("Brimvel", "HotKey.ModeToggle");
}

} // namespace HotKeyModes

#pragma once

#include <QList>
#include <QString>

// How the hot key drives dictation: one press starts and the next stops, or recording lasts while held.
enum class HotKeyMode { Toggle, PushToTalk };

namespace HotKeyModes {

QList<HotKeyMode> all();
// The stored text: "toggle" or "pushToTalk".
QString rawValue(HotKeyMode mode);
// Exactly "pushToTalk" reads as push-to-talk; any other text (or none) is toggle.
HotKeyMode fromRawValue(const QString& text);
// The string-table key the settings page shows for the mode.
const char* titleKey(HotKeyMode mode);

} // namespace HotKeyModes

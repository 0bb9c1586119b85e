#pragma once

#include <QList>
#include <QString>
#include <optional>

// The user's choice of microphone, stored under "micMode" as its raw value.
enum class MicrophoneMode { SystemDefault, MacBuiltInNoBluetooth, Specific };

namespace MicrophoneModes {

// Every case, in the order the settings page lists them.
QList<MicrophoneMode> allCases();
QString rawValue(MicrophoneMode mode);
// nullopt for a text that is none of the three raw values.
std::optional<MicrophoneMode> fromRawValue(const QString& raw);
// The key the settings page translates ("Mic.ModeSystem", …).
const char* displayKey(MicrophoneMode mode);

} // namespace MicrophoneModes

/*
 * Maps each microphone mode to its stored text and its translation key. Reading back goes through
 * allCases() and rawValue(), so a new mode must be added to both or its stored text is not
 * recognised.
 */
#include "dictation/MicrophoneMode.h"

#include <QtGlobal>

namespace MicrophoneModes {

QList<MicrophoneMode> allCases()
{
    return { MicrophoneMode::SystemDefault, MicrophoneMode::MacBuiltInNoBluetooth, MicrophoneMode::Specific };
}

QString rawValue(MicrophoneMode mode)
{
    switch (mode) {
    // Changing one of these texts makes fromRawValue() reject preferences already saved with it.
    case MicrophoneMode::SystemDefault:
        return QStringLiteral("systemDefault");
    case MicrophoneMode::MacBuiltInNoBluetooth:
        return QStringLiteral("macBuiltInNoBluetooth");
    case MicrophoneMode::Specific:
        return QStringLiteral("specific");
    }
    return QStringLiteral("systemDefault");
}

std::optional<MicrophoneMode> fromRawValue(const QString& raw)
{
    for (MicrophoneMode m : allCases())
        if (rawValue(m) == raw)
            return m;
    return std::nullopt;
}

const char* displayKey(MicrophoneMode mode)
{
    switch (mode) {
    case MicrophoneMode::SystemDefault:
        // The macro only marks the key for the translation tools; the untranslated key is
        // returned.
        return QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeSystem");
    case MicrophoneMode::MacBuiltInNoBluetooth:
        return QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeNoBluetooth");
    case MicrophoneMode::Specific:
        return QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeSpecific");
    }
    return "";
}

} // namespace MicrophoneModes

#pragma once

#include <QLatin1String>
#include <QString>

// Every key of the preferences file, with the type its value has and the value an absent key reads as.
// Readers and writers name a key only through this table (Preferences::get/set take these types); the names
// are the stored file's and never change.

// A boolean. Absent reads as `fallback`. A stored value of another type reads as the platform's boolean
// reading when the default is false (a number → non-zero, a text → "yes"-like) and as the default when it
// is true, so an unreadable value never turns a feature that is on by default off.
struct BoolPreference {
    const char* name;
    bool fallback;
    QString key() const { return QLatin1String(name); }
};

// A text. Absent, or another type, reads as `fallback` (a null text when there is none).
struct TextPreference {
    const char* name;
    const char* fallback = nullptr;
    QString key() const { return QLatin1String(name); }
    QString fallbackText() const { return fallback ? QString(QLatin1String(fallback)) : QString(); }
};

// A whole number, stored as a JSON number. Absent reads as `fallback`; a text reads as its leading integer.
struct IntegerPreference {
    const char* name;
    qint64 fallback;
    QString key() const { return QLatin1String(name); }
};

// A point in time, a block of bytes, a list of texts: absent reads as null, empty and empty.
struct DatePreference {
    const char* name;
    QString key() const { return QLatin1String(name); }
};
struct DataPreference {
    const char* name;
    QString key() const { return QLatin1String(name); }
};
struct TextListPreference {
    const char* name;
    QString key() const { return QLatin1String(name); }
};

namespace PreferenceKeys {

// Behaviour switches shown in the settings.
inline constexpr BoolPreference soundEnabled { "soundEnabled", true };
inline constexpr BoolPreference autoPasteEnabled { "autoPasteEnabled", true };
inline constexpr BoolPreference copyTranscriptionEnabled { "copyTranscriptionEnabled", false };
inline constexpr BoolPreference analyticsEnabled { "analyticsEnabled", true };
inline constexpr BoolPreference launchAtLoginEnabled { "launchAtLoginEnabled", false };
inline constexpr BoolPreference autoOpenNoteEnabled { "autoOpenNoteEnabled", true };
inline constexpr BoolPreference onboardingCompleted { "onboardingCompleted", false };

// The hot key. Key code 49 is Space and modifier flags 2048 are Option, in the stored codes' own numbering;
// a stored modifier set of 0 also reads as the default.
inline constexpr TextPreference hotKeyMode { "hotkey.mode" };
inline constexpr BoolPreference hotKeyUsesFn { "hotkey.useFn", true };
inline constexpr IntegerPreference hotKeyCode { "hotkey.keyCode", 49 };
inline constexpr IntegerPreference hotKeyModifiers { "hotkey.modifiers", 2048 };
// Every hot-key key starts with this.
inline constexpr const char* hotKeyPrefix = "hotkey.";

// The microphone: a mode's raw value, and the source chosen in the specific mode.
inline constexpr TextPreference microphoneMode { "micMode" };
inline constexpr TextPreference microphoneDevice { "micSpecificDeviceUID", "" };

// The speech model in use.
inline constexpr TextPreference activeModel { "recognized.activeModel", "ru_giga" };

// The interface language's raw value, and the language list it implies for the platform.
inline constexpr TextPreference appLanguage { "appLanguage", "system" };
inline constexpr TextListPreference appleLanguages { "AppleLanguages" };

// The AI provider. The address and the model fall back to the chosen provider's own.
inline constexpr TextPreference aiProvider { "ai.providerID" };
inline constexpr TextPreference aiBaseURL { "ai.baseURL" };
inline constexpr TextPreference aiModel { "ai.model" };

// The update check.
inline constexpr DatePreference lastUpdateCheck { "lastUpdateCheckAt" };
inline constexpr DataPreference cachedUpdateInfo { "cachedUpdateInfo" };
inline constexpr TextPreference updateCheckETag { "updateCheckETag" };
inline constexpr TextPreference lastActiveVersion { "lastActiveVersion" };

// Bookkeeping.
inline constexpr TextPreference deviceID { "anonymous_device_id" };
inline constexpr IntegerPreference launchCount { "launch_count", 0 };
inline constexpr TextPreference importLastFolder { "importLastFolder" };
// A folder of the speech tools and sounds that overrides the installed one.
inline constexpr TextPreference resourcesDir { "resourcesDir" };

// Older versions kept these here; read once to move them elsewhere, then removed.
inline constexpr DataPreference legacyHistory { "transcription_history" };

} // namespace PreferenceKeys

#pragma once

#include <QUrl>
#include <functional>

class AIProviderStore;
class AccountStore;
class AppLogger;
class AudioCapture;
class HotKeySettings;
class LanguageSettings;
class MicrophoneStore;
class ModelStore;
class PermissionManager;

// The stores the secondary screens read and write, handed in by whoever builds the window (the
// application passes its shared instances, tests their own).
struct ScreenStores {
    AudioCapture* engine = nullptr;
    MicrophoneStore* microphones = nullptr;
    PermissionManager* permissions = nullptr;
    LanguageSettings* language = nullptr;
    ModelStore* models = nullptr;
    HotKeySettings* hotKey = nullptr;
    AppLogger* logger = nullptr;
    // Opens an address or a file with the desktop's handler; tests record instead.
    std::function<void(const QUrl&)> openUrl;
    AIProviderStore* aiProvider = nullptr;
    AccountStore* account = nullptr;
    // Opens a file with the desktop's program for it and tells, perhaps later, whether one did.
    std::function<void(const QString& path, std::function<void(bool opened)> done)> openFile;
};

#pragma once

#include "app/HotKeyWiring.h"

#include <QObject>
#include <QString>
#include <memory>

class AudioCapture;
class NativeHotKeyManager;
class PermissionManager;

// What runs once the application has finished launching: the launch line in the log and the global hot
// key wired to recording.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(
        AudioCapture& engine, PermissionManager& permissions, NativeHotKeyManager& hotKey, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();

    // "версия 1.0.0, микрофон: true, ввод в другие окна (XTEST): false"; an empty version reads "?".
    static QString launchDetails(const QString& version, bool micGranted, bool accessibilityGranted);
    // The recording commands the hot key drives, over the given engine.
    static HotKeyWiring::Engine engineControls(AudioCapture& engine);

    HotKeyWiring* hotKeyWiring() const { return m_wiring.get(); }

private:
    AudioCapture& m_engine;
    PermissionManager& m_permissions;
    NativeHotKeyManager& m_hotKey;
    std::unique_ptr<HotKeyWiring> m_wiring;
};

/*
 * Joins three objects made elsewhere once launching ends: it logs the version and permissions,
 * then connects the global hot key to the recording engine. A key press travels from the hot key
 * manager through the HotKeyWiring owned here to the engine's callables. The engine, the
 * permissions and the hot key manager are held by reference, so they must outlive this object.
 */
#include "app/AppDelegate.h"

#include "app/NativeHotKeyManager.h"
#include "app/PermissionManager.h"
#include "common/AppLogger.h"
#include "dictation/AudioCapture.h"

#include <QCoreApplication>
#include <memory>

AppDelegate::AppDelegate(
    AudioCapture& engine, PermissionManager& permissions, NativeHotKeyManager& hotKey, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_permissions(permissions)
    , m_hotKey(hotKey)
{
}

AppDelegate::~AppDelegate() = default;

QString AppDelegate::launchDetails(const QString& version, bool micGranted, bool accessibilityGranted)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("версия ") + (version.isEmpty() ? QStringLiteral("?") : version)
        + QStringLiteral(", микрофон: ") + flag(micGranted) + QStringLiteral(", ввод в другие окна (XTEST): ")
        + flag(accessibilityGranted);
}

HotKeyWiring::Engine AppDelegate::engineControls(AudioCapture& engine)
{
    // The lambdas copy this pointer, not the engine, so the engine must outlive the returned
    // controls. They fill Engine by position, and toggle, stop and cancel have the same signature,
    // so two of them swapped would still compile.
    AudioCapture* e = &engine;
    return {
        [e] { return e->isRecording(); },
        [e] { e->toggleRecording(); },
        [e](std::function<bool()> whileHeld) { e->startRecording(std::move(whileHeld)); },
        [e] { e->stopRecording(); },
        [e] { e->cancelRecording(); },
    };
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The microphone is checked on the pool when the permissions are made: the line waits for that answer,
    // or it would tell the state before the check.
    PermissionManager* permissions = &m_permissions;
    const auto logLaunch = [permissions] {
        AppLogger::shared().info(QStringLiteral("App"), QStringLiteral("Запуск Brimvel"),
            launchDetails(QCoreApplication::applicationVersion(), permissions->isMicGranted(),
                permissions->isAccessibilityGranted()));
    };
    if (permissions->hasMicAnswer()) {
        logLaunch();
    } else {
        // The handler needs the connection that connect() returns only after the handler exists,
        // so both reach it through this shared pointer. Disconnecting at the first change keeps
        // later permission changes from logging another launch.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(permissions, &PermissionManager::isMicGrantedChanged, this, [once, logLaunch] {
            QObject::disconnect(*once);
            logLaunch();
        });
    }

    NativeHotKeyManager& hotKey = m_hotKey;
    // The mode is read afresh from the preferences at every press and release.
    m_wiring = std::make_unique<HotKeyWiring>(
        engineControls(m_engine), [&hotKey] { return hotKey.mode() == HotKeyMode::PushToTalk; });
    HotKeyWiring* wiring = m_wiring.get();
    hotKey.setOnHotKeyPressed([wiring] { wiring->pressed(); });
    hotKey.setOnHotKeyReleased([wiring] { wiring->released(); });
    hotKey.setOnHotKeyCancelled([wiring] { wiring->cancelled(); });
    // Registered last, so that the first press already finds its handlers in place.
    hotKey.registerHotKey();
}

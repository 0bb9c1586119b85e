#pragma once

#include "dictation/EngineWarning.h"

#include <QIcon>
#include <QObject>
#include <memory>
#include <optional>

class AppCommands;
class AppDelegate;
class AppFeedback;
class AppReporter;
class AudioCapture;
class DashboardStatsStore;
class DesktopFilePanels;
class LuxurySoundSynth;
class MainWindow;
class ModelStore;
class NativeHotKeyManager;
class OverlayPanelManager;
class PermissionManager;
class QMenu;
class QSystemTrayIcon;
class Telemetry;
class UpdateController;

// The application and its composition root: it builds every service in order, passes each the ones it
// needs, and registers each as its class's shared() instance; then the interface language, the main
// window with its menu bar and the tray item, and the delegate that finishes the launch. One per
// process, made after QApplication; the services go with it, in reverse order.
class BrimvelApp : public QObject {
    Q_OBJECT
public:
    // Builds the services (the engine's start-up tasks are scheduled from here), applies the stored
    // interface language and loads its string table, then builds the window, its menus and the tray item.
    explicit BrimvelApp(QObject* parent = nullptr);
    ~BrimvelApp() override;

    // Shows the main window, centred at its default size, and finishes the launch: the launch log line
    // and the hot key.
    void launch();

    AudioCapture& engine() const { return *m_engine; }
    MainWindow* mainWindow() const { return m_window; }
    AppCommands* commands() const { return m_commands; }
    AppDelegate* delegate() const { return m_delegate; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // The tray item's image: the application's mark, a light figure on a saturated square that reads on
    // light and dark panels alike (most trays do not tint images to match the panel).
    static QIcon menuBarIcon();
    // The tray item's tooltip: the program's name, the hot key that starts a dictation and, while the
    // chosen model cannot run, what is missing.
    static QString trayToolTip(const QString& hotKeyName, const std::optional<EngineNotice>& missing = std::nullopt);

public Q_SLOTS:
    void showMainWindow();

private:
    void buildServices();
    // The note pane's AI menu, the selection toolbar and the AI sheets.
    void connectAIActions();
    void createTrayIcon();

    // The services, in the order they are built.
    std::unique_ptr<Telemetry> m_telemetry;
    std::unique_ptr<AppReporter> m_reporter;
    std::unique_ptr<LuxurySoundSynth> m_sounds;
    std::unique_ptr<OverlayPanelManager> m_capsule;
    std::unique_ptr<NativeHotKeyManager> m_hotKey;
    std::unique_ptr<PermissionManager> m_permissions;
    std::unique_ptr<ModelStore> m_models;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<DesktopFilePanels> m_filePanels;
    std::unique_ptr<AppFeedback> m_feedback;
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<DashboardStatsStore> m_dashboard;

    AppDelegate* m_delegate = nullptr;
    AppCommands* m_commands = nullptr;
    MainWindow* m_window = nullptr;
    QMenu* m_trayMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    int m_trayRetries = 0;
};

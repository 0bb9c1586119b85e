#pragma once

#include <QIcon>
#include <QObject>

class AppCommands;
class AppDelegate;
class AudioCapture;
class MainWindow;
class QMenu;
class QSystemTrayIcon;

// The application: the shared engine, the interface language, the main window with its menu bar and
// the tray item, and the delegate that finishes the launch. One per process, made after QApplication.
class BrimvelApp : public QObject {
    Q_OBJECT
public:
    // Takes the engine (which schedules its start-up tasks), applies the stored interface language and
    // loads its string table, then builds the window, its menus and the tray item.
    explicit BrimvelApp(QObject* parent = nullptr);
    ~BrimvelApp() override;

    // Shows the main window, centred at its default size, and finishes the launch: the launch log line
    // and the hot key.
    void launch();

    MainWindow* mainWindow() const { return m_window; }
    AppCommands* commands() const { return m_commands; }
    AppDelegate* delegate() const { return m_delegate; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // The tray item's image: the application's mark, a light figure on a saturated square that reads on
    // light and dark panels alike (most trays do not tint images to match the panel).
    static QIcon menuBarIcon();
    // The tray item's tooltip: the program's name and the hot key that starts a dictation.
    static QString trayToolTip(const QString& hotKeyName);

public Q_SLOTS:
    void showMainWindow();

private:
    void createTrayIcon();

    AudioCapture& m_engine;
    AppDelegate* m_delegate = nullptr;
    AppCommands* m_commands = nullptr;
    MainWindow* m_window = nullptr;
    QMenu* m_trayMenu = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    int m_trayRetries = 0;
};

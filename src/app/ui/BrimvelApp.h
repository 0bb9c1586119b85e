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

    // The tray item's image: a filled circle of 18 px in a 22 px square, in the palette's text colour
    // (the tray of most desktops does not tint images itself).
    static QIcon menuBarIcon();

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

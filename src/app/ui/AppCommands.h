#pragma once

#include <QObject>
#include <QPointer>

class AudioCapture;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

// The application's commands: those of the main window's menu bar and those of the tray menu. The tray's
// actions are the same objects as the menu bar's, so both show the same state; many desktops have no
// tray, and the menu bar then carries everything, Quit included.
class AppCommands : public QObject {
    Q_OBJECT
public:
    AppCommands(AudioCapture& engine, QObject* parent = nullptr);

    // The window that "Развернуть Бримвел" shows and the commands bring forward.
    void setMainWindow(QMainWindow* window);

    // Fills a menu bar: "Brimvel" (about, the tray's items, quit), "Файл" (open) and "Правка" (find).
    void populateMenuBar(QMenuBar* bar);
    // Fills the tray menu: copy the last note, transcribe a file, show the window, quit.
    void populateTrayMenu(QMenu* menu);

    QAction* aboutAction() const { return m_about; }
    QAction* openAudioFileAction() const { return m_openAudioFile; }
    QAction* findInTranscriptAction() const { return m_find; }
    QAction* findNextAction() const { return m_findNext; }
    QAction* findPreviousAction() const { return m_findPrevious; }
    QAction* copyLastNoteAction() const { return m_copyLast; }
    QAction* transcribeFileAction() const { return m_transcribe; }
    QAction* showMainWindowAction() const { return m_showMain; }
    QAction* quitAction() const { return m_quit; }

    // Brings the application forward: the main window, when it is shown, is raised and activated.
    void activateApplication();
    // Shows the main window (also when it was closed to the tray), raises it and activates it.
    void showMainWindow();
    // Puts the newest note's text on the clipboard; nothing when there are no notes.
    void copyLastNote();

Q_SIGNALS:
    // The application was brought forward by a command.
    void applicationActivated();

private:
    QAction* makeAction(const QString& text);
    void updateCopyEnabled();

    AudioCapture& m_engine;
    QPointer<QMainWindow> m_window;
    QAction* m_about;
    QAction* m_openAudioFile;
    QAction* m_find;
    QAction* m_findNext;
    QAction* m_findPrevious;
    QAction* m_copyLast;
    QAction* m_transcribe;
    QAction* m_showMain;
    QAction* m_quit;
};

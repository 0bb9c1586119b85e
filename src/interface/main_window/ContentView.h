#pragma once

#include "screens/ScreenStores.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AboutView;
class AudioCapture;
class OnboardingView;
class SettingsView;
class SplashView;
class FileDropOverlay;
class MainWindowState;
class NoteDetailPane;
struct NoteAIActions;
class QGraphicsOpacityEffect;
class QMimeData;
class QPropertyAnimation;
class QStackedWidget;
class SidebarView;
class WelcomePane;

// The main window's content: the sidebar beside the pane of the current tab, the window-wide
// reactions (held by MainWindowState), the hidden Ctrl+Esc that closes the transcript find, and the
// drop target for media files with its overlay. The history tab shows the welcome pane, or the note
// pane while a note of the history is selected.
class ContentView : public QWidget {
    Q_OBJECT
public:
    // `hotKeyName` names the dictation hot key for the welcome pane.
    ContentView(AudioCapture& engine, std::function<QString()> hotKeyName, QWidget* parent = nullptr);
    ~ContentView() override;

    MainWindowState& state() const { return *m_state; }
    SidebarView* sidebar() const { return m_sidebar; }
    WelcomePane* welcomePane() const { return m_welcome; }
    NoteDetailPane* notePane() const { return m_notePane; }
    // The AI menu of the note pane and the sheets it opens, once the AI screens are part of the program.
    void setAIActions(const NoteAIActions& actions);
    FileDropOverlay* dropOverlay() const { return m_overlay; }
    // The widget of the current tab's pane (for tests): the welcome pane, or a frame.
    QWidget* currentPane() const;

    // The drop's decision: true when it carries local files, which then go to the import (on the next
    // turn of the event loop, so the drop returns at once).
    bool handleDroppedMimeData(const QMimeData* mime);

    // Gives the window its secondary screens over these stores: the settings page in its tab, the
    // About sheet, and the start (the splash, then the onboarding while it is not completed, then the
    // window's own interface). `playChime` starts the splash's sound.
    void setScreens(const ScreenStores& stores, std::function<void()> playChime);
    SettingsView* settingsView() const;
    SplashView* splashView() const;
    OnboardingView* onboardingView() const;
    AboutView* aboutSheet() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshPanes();
    void showOverlay(bool on);
    void refreshSettingsPage();
    void refreshAboutSheet();
    void refreshStartFlow();

    AudioCapture& m_engine;
    std::unique_ptr<MainWindowState> m_state;
    SidebarView* m_sidebar = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QStackedWidget* m_historyPane = nullptr;
    WelcomePane* m_welcome = nullptr;
    NoteDetailPane* m_notePane = nullptr;
    FileDropOverlay* m_overlay = nullptr;
    QGraphicsOpacityEffect* m_overlayOpacity = nullptr;
    QPropertyAnimation* m_overlayFade = nullptr;

    std::optional<ScreenStores> m_stores;
    QWidget* m_settingsPane = nullptr;
    QPointer<SettingsView> m_settings;
    QPointer<SplashView> m_splash;
    QPointer<OnboardingView> m_onboarding;
    // The content after the splash has been shown (and the permissions checked for it).
    bool m_contentShown = false;
    QPointer<AboutView> m_about;
};

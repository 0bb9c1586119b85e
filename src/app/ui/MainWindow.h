#pragma once

#include <QMainWindow>
#include <functional>

class AudioCapture;
class ContentView;

// The main window's frame; its content (the sidebar, notes, dashboard and settings) is the ContentView
// it hosts.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `hotKeyName` names the dictation hot key where the window shows it.
    MainWindow(AudioCapture& engine, std::function<QString()> hotKeyName, QWidget* parent = nullptr);

    ContentView* contentView() const { return m_content; }

private:
    ContentView* m_content;
};

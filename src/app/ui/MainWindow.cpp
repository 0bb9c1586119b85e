/*
 * Hosts a ContentView as the central widget of a window that starts at its minimum size, 990 ×
 * 710.
 */
#include "app/ui/MainWindow.h"

#include "interface/main_window/ContentView.h"

MainWindow::MainWindow(AudioCapture& engine, std::function<QString()> hotKeyName, QWidget* parent)
    : QMainWindow(parent)
    , m_content(new ContentView(engine, std::move(hotKeyName), this))
{
    setWindowTitle(QStringLiteral("Brimvel"));
    setMinimumSize(990, 710);
    resize(990, 710);
    setCentralWidget(m_content);
}

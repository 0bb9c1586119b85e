#include "app/ui/MainWindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Brimvel"));
    setMinimumSize(990, 710);
    resize(990, 710);
}

#include "app/ui/MainWindow.h"
#include "app/ui/OverlayPanelWindow.h"
#include "dictation/AudioCapture.h"
#include "dictation/ui/FileSavePanel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brimvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("brimvel"));

    FileSavePanel::install();
    OverlayPanelWindow::install();
    AudioCapture::shared();

    MainWindow window;
    window.show();
    return app.exec();
}

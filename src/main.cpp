#include "app/SingleInstance.h"
#include "app/ui/BrimvelApp.h"
#include "common/SerialQueue.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brimvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("brimvel"));
    // Closing the main window hides it; the tray or a second start brings it back, "Завершить" quits.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (!instance.claim())
        return 0;

    BrimvelApp brimvel;
    QObject::connect(&instance, &SingleInstance::activationRequested, &brimvel, &BrimvelApp::showMainWindow);
    brimvel.launch();
    const int status = app.exec();
    // What changed while closing down still reaches the files.
    SerialQueue::drainAll();
    return status;
}

#include "platform/xdg/XdgOpen.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace XdgOpen {

void openFile(const QString& path, std::function<void(bool opened)> done)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        // Qt's launcher only says whether it found a program to hand the file to.
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, opened] { done(opened); }, Qt::QueuedConnection);
        return;
    }
    auto* process = new QProcess(QCoreApplication::instance());
    // The program xdg-open starts inherits its input and output: ours, never pipes that close under it
    // when xdg-open is gone.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        done(false);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, done](int exitCode, QProcess::ExitStatus status) {
        done(status == QProcess::NormalExit && exitCode == 0);
        process->deleteLater();
    });
    // At quit an xdg-open still waiting for its program is ended; the program itself goes on.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process, [process] {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    });
    process->start(launcher, { path });
}

} // namespace XdgOpen

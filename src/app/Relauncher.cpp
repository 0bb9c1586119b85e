#include "app/Relauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace Relauncher {

bool startDetachedAfter(const QString& program, const QStringList& arguments, int delaySeconds)
{
    if (program.isEmpty())
        return false;
    // The waiting is done by a shell whose command text is fixed; the program and its arguments reach
    // it as positional parameters ("$0" and "$@") and are never parsed as shell text.
    const QString script = QStringLiteral("sleep %1; exec \"$0\" \"$@\"").arg(qMax(0, delaySeconds));
    QStringList args { QStringLiteral("-c"), script, program };
    args += arguments;
    return QProcess::startDetached(QStringLiteral("/bin/sh"), args);
}

QString ownProgram()
{
    // An AppImage runs from a mounted copy that disappears with the process; relaunch the image itself.
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    if (!appImage.isEmpty() && QFileInfo(appImage).isExecutable())
        return appImage;
    return QCoreApplication::applicationFilePath();
}

} // namespace Relauncher

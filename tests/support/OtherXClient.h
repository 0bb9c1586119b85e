#pragma once

// Another application on the test's display: a small xmessage window at `geometry` ("WxH+X+Y"), started
// and waited for until it is shown, so clicks and focus can go somewhere that is not ours.
#include <QProcess>
#include <QString>

inline bool startOtherXClient(QProcess& process, const QString& geometry)
{
    process.start(
        QStringLiteral("xmessage"), { QStringLiteral("-geometry"), geometry, QStringLiteral("другой клиент") });
    if (!process.waitForStarted())
        return false;
    return QProcess::execute(QStringLiteral("xdotool"),
               { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--class"), QStringLiteral("Xmessage") })
        == 0;
}

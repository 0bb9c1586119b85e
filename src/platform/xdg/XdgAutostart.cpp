#include "platform/xdg/XdgAutostart.h"

#include "common/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

QString entryPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/brimvel.desktop");
}

// The program path as one quoted Exec argument, escaped for the argument quoting and then for the
// string value of the desktop entry.
QString execArgument(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted;
}

} // namespace

void XdgAutostart::setEnabled(bool on)
{
    const QString path = entryPath();
    if (path.isEmpty())
        return;
    if (!on) {
        QFile::remove(path);
        return;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // A path with a line break cannot be written into the entry safely; leave the registration out.
    if (program.isEmpty() || std::any_of(program.cbegin(), program.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Brimvel\n"
                                         "Exec=")
        + execArgument(program)
        + QStringLiteral("\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n");
    writeFileAtomically(path, entry.toUtf8());
}

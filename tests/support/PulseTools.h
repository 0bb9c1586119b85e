#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The test run's own sound server, driven with pactl: loading virtual sources and sinks, removing them, choosing
// the default.
namespace PulseTools {

// Runs `pactl args…` and returns what it printed (a loaded module's index), trimmed; empty when it failed.
inline QString pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace PulseTools

#pragma once

#include <QString>
#include <QStringList>

// Starts a new instance of a program that outlives this process. The program path and its arguments are
// handed over as separate arguments and never become part of a command text, so spaces and quotes in
// them are harmless.
namespace Relauncher {

// Starts `program` with `arguments` after `delaySeconds`, detached from this process. Returns whether
// the waiting child could be started.
bool startDetachedAfter(const QString& program, const QStringList& arguments, int delaySeconds);

// The path that starts this application again: the AppImage we run from when there is one, else our
// own executable.
QString ownProgram();

} // namespace Relauncher

#pragma once

// The process's own memory figures, read from /proc, for benchmarks that report peaks above idle.
#include <QFile>
#include <QList>

namespace BenchMemory {

// A "kB" field of /proc/self/status (VmRSS, VmHWM, …), or -1 when it cannot be read.
inline long statusKB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Starts VmHWM again from the current resident size, so the next peak belongs to what follows.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace BenchMemory

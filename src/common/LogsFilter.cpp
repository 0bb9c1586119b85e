/*
 * Picks the log entries whose level is switched on and turns entries into text for copying.
 * filtered keeps the order of its input; copyText does not filter, so the caller passes it the
 * entries it wants.
 */
#include "common/LogsFilter.h"

#include <QStringList>

bool LogsFilter::shows(LogLevel level) const
{
    switch (level) {
    case LogLevel::Info:
        return showInfo;
    case LogLevel::Warn:
        return showWarn;
    case LogLevel::Error:
        return showError;
    }
    return false;
}

QList<LogEntry> LogsFilter::filtered(const QList<LogEntry>& entries) const
{
    QList<LogEntry> out;
    out.reserve(entries.size());
    for (const LogEntry& e : entries) {
        if (shows(e.level))
            out << e;
    }
    return out;
}

QString LogsFilter::timeText(const QDateTime& timestamp)
{
    return timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

QString LogsFilter::copyText(const QList<LogEntry>& entries)
{
    QStringList lines;
    lines.reserve(entries.size());
    for (const LogEntry& e : entries) {
        QString line = QLatin1Char('[') + timeText(e.timestamp) + QStringLiteral("] ") + logLevelName(e.level)
            + QLatin1Char(' ') + e.source + QStringLiteral(": ") + e.message;
        // An entry with details ends like net: timeout | code 5; without them the bar is left out
        // as well.
        if (e.details)
            line += QStringLiteral(" | ") + *e.details;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

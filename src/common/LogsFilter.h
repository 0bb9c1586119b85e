#pragma once

#include "common/AppLogger.h"

#include <QList>
#include <QString>

// What the log viewer shows and copies: the entries of the shown levels, in the log's order (newest
// first), and their plain-text form for the clipboard.
struct LogsFilter {
    bool showInfo = true;
    bool showWarn = true;
    bool showError = true;

    bool shows(LogLevel level) const;
    QList<LogEntry> filtered(const QList<LogEntry>& entries) const;
    // "[HH:mm:ss] LEVEL source: message" and " | details" when details are present (also when empty);
    // lines joined with "\n", none after the last.
    static QString copyText(const QList<LogEntry>& entries);
    static QString timeText(const QDateTime& timestamp);
};

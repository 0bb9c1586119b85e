#pragma once

#include "common/AppLogger.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// Where a part writes the log lines and usage events that others check. The application writes the log
// and hands the events to telemetry; tests pass an implementation that records what it was asked.
// Both calls may come from any thread.
class Reporter {
public:
    virtual ~Reporter() = default;

    virtual void log(LogLevel level, const QString& source, const QString& message,
        const std::optional<QString>& details = std::nullopt)
        = 0;
    virtual void event(const QString& name, const QVariantMap& parameters = {}) = 0;

    // Writes the application log and drops the events: for parts used without the application's
    // telemetry (tools, tests). Lives for the whole process.
    static Reporter& logOnly();
};

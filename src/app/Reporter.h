#pragma once

#include "common/AppLogger.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// Where a subsystem writes its log lines and telemetry events. The application uses the log and the
// telemetry client; tests pass their own sinks to see exactly what was reported.
struct Reporter {
    std::function<void(LogLevel, const QString& source, const QString& message, const std::optional<QString>& details)>
        log;
    std::function<void(const QString& name, const QVariantMap& parameters)> event;

    static Reporter standard();
};

#pragma once

#include "common/Reporter.h"

class AppLogger;
class Telemetry;

// The application's reports: log lines into the application log, events to telemetry (which drops them
// while analytics is off).
class AppReporter : public Reporter {
public:
    AppReporter(AppLogger& log, Telemetry& telemetry);

    void log(LogLevel level, const QString& source, const QString& message,
        const std::optional<QString>& details = std::nullopt) override;
    void event(const QString& name, const QVariantMap& parameters = {}) override;

private:
    AppLogger& m_log;
    Telemetry& m_telemetry;
};

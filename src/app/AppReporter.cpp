/*
 * Splits reports in two, log lines to the logger and events to telemetry; both are held by
 * reference and must outlive this object.
 */
#include "app/AppReporter.h"

#include "app/Telemetry.h"
#include "common/AppLogger.h"

AppReporter::AppReporter(AppLogger& log, Telemetry& telemetry)
    : m_log(log)
    , m_telemetry(telemetry)
{
}

void AppReporter::log(
    LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details)
{
    m_log.log(level, source, message, details);
}

void AppReporter::event(const QString& name, const QVariantMap& parameters)
{
    m_telemetry.event(name, parameters);
}

/*
 * Builds the application's sinks; each lambda looks up the shared logger or telemetry client when
 * called, not when the Reporter is made.
 */
#include "app/Reporter.h"

#include "app/Telemetry.h"

Reporter Reporter::standard()
{
    Reporter r;
    r.log = [](LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details) {
        AppLogger::shared().log(level, source, message, details);
    };
    r.event = [](const QString& name, const QVariantMap& parameters) { Telemetry::shared().event(name, parameters); };
    return r;
}

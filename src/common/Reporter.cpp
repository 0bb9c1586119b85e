/*
 * Passes log lines on to AppLogger and ignores usage events.
 */
#include "common/Reporter.h"

namespace {

class LogOnlyReporter : public Reporter {
public:
    void log(
        LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details) override
    {
        AppLogger::shared().log(level, source, message, details);
    }
    void event(const QString&, const QVariantMap&) override { }
};

} // namespace

Reporter& Reporter::logOnly()
{
    // Never deleted, so the returned reference stays valid even during static destruction.
    static LogOnlyReporter* reporter = new LogOnlyReporter;
    return *reporter;
}

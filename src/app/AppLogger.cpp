/*
 * Gives the process one logger, reached through shared(), whose info(), warn() and error() differ
 * only in the level they hand to log().
 */
#include "app/AppLogger.h"

#include "common/Paths.h"

AppLogger& AppLogger::shared()
{
    // C++ runs this initialisation once even when threads race to it. The object is not deleted,
    // so code running during exit can still call it.
    static AppLogger* instance = new AppLogger;
    return *instance;
}

AppLogger::AppLogger() = default;

void AppLogger::info(const QString& source, const QString& message, const std::optional<QString>& details)
{
    log(LogLevel::Info, source, message, details);
}

void AppLogger::warn(const QString& source, const QString& message, const std::optional<QString>& details)
{
    log(LogLevel::Warn, source, message, details);
}

void AppLogger::error(const QString& source, const QString& message, const std::optional<QString>& details)
{
    log(LogLevel::Error, source, message, details);
}

void AppLogger::log(LogLevel, const QString&, const QString&, const std::optional<QString>&)
{
}

QString AppLogger::fileURL() const
{
    return Paths::logsDir() + QStringLiteral("/app.log");
}

void AppLogger::clear()
{
}

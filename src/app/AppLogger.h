#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

enum class LogLevel { Info, Warn, Error };

struct LogEntry {
    QUuid id;
    QDateTime timestamp;
    LogLevel level = LogLevel::Info;
    QString source;
    QString message;
    std::optional<QString> details;
};

// The application log: JSON lines in "Brimvel/Logs/app.log" and the newest entries for the log viewer.
// info/warn/error are callable from any thread and never fail towards the caller.
class AppLogger : public QObject {
    Q_OBJECT
public:
    static AppLogger& shared();

    void info(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void warn(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void error(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void log(LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details);

    // Newest first, at most 500. Main thread.
    QList<LogEntry> entries() const { return m_entries; }
    QString fileURL() const;
    void clear();

Q_SIGNALS:
    void entriesChanged();

private:
    AppLogger();
    QList<LogEntry> m_entries;
};

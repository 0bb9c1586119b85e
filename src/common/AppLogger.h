#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <deque>
#include <memory>
#include <optional>

enum class LogLevel { Info, Warn, Error };

// "INFO", "WARN" or "ERROR", as the log file writes them.
QString logLevelName(LogLevel level);

struct LogEntry {
    QUuid id;
    QDateTime timestamp;
    LogLevel level = LogLevel::Info;
    QString source;
    QString message;
    std::optional<QString> details;
};

class SerialQueue;
class QFile;

// The application log: JSON lines in "Brimvel/Logs/app.log" and the newest entries for the log viewer.
// info/warn/error are callable from any thread and never fail towards the caller.
class AppLogger : public QObject {
    Q_OBJECT
public:
    static AppLogger& shared();

    // A logger over a given file (tests); an empty path keeps the log in memory only. The shared logger
    // uses "app.log" in the data folder's "Logs".
    explicit AppLogger(const QString& filePath, QObject* parent = nullptr);
    ~AppLogger() override;

    void info(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void warn(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void error(const QString& source, const QString& message, const std::optional<QString>& details = std::nullopt);
    void log(LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details);

    // Newest first, at most 500. Main thread.
    QList<LogEntry> entries() const;
    // The log file; empty when there is no data folder.
    QString fileURL() const;
    void clear();

    // Blocks until every file operation given so far has run (tests and quit; the queue is also drained
    // at application quit).
    void waitForWrites();

    // The file's line for an entry: a compact JSON object with "date", "level", "source", "message" and,
    // when present, "detail"; "/" written as "\/", other characters as plain UTF-8. No line feed.
    static QByteArray lineFor(const LogEntry& entry);
    // Reads one line back; nullopt when it is not an object with a text "source" and "message".
    static std::optional<LogEntry> entryFromLine(const QByteArray& line);

    static constexpr int maxInMemory = 500;
    static constexpr qint64 maxFileBytes = 2097152;
    static constexpr int tailLines = 200;

Q_SIGNALS:
    void entriesChanged();

private:
    AppLogger();
    void appendLine(const QByteArray& line);
    void resetAndReopen();
    void resetFile();
    void loadTailFromFile();

    // Newest first. A deque, not a QList: a QList that is prepended to and cut back at the end keeps
    // growing its allocation (to over four times the entries it holds) before it settles.
    std::deque<LogEntry> m_entries;
    QString m_filePath;
    // Used on the I/O queue only.
    std::unique_ptr<QFile> m_fileHandle;
    // A write failed and was reported; cleared by the next write that succeeds. Used on the I/O queue only.
    bool m_writeFailing = false;
    // Declared last so it is drained and stopped before the members its tasks use go away.
    std::unique_ptr<SerialQueue> m_ioQueue;
};

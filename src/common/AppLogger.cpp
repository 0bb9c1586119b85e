/*
 * Keeps a log in two places: a capped list in memory, newest first, and a file of JSON lines. An
 * entry is stamped on the caller's thread, then posted to the main thread for the list and queued
 * for the file, so one copy can survive when the other is lost. At construction the end of the
 * existing file is read back on the same queue and placed behind whatever this run has logged. The
 * list is changed on the main thread and the file handle used on the queue, which is why neither
 * has a lock.
 */
#include "common/AppLogger.h"

#include "common/AtomicFile.h"
#include "common/Json.h"
#include "common/MainThread.h"
#include "common/Paths.h"
#include "common/SerialQueue.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Whole seconds only: an entry read back from the file has lost its milliseconds.
QString isoUtc(const QDateTime& when)
{
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Built from integers so the process locale cannot change a digit.
    return QString::asprintf(
        "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::optional<QDateTime> parseIsoUtc(const QString& text)
{
    // The writer's own form first, read strictly; then any ISO 8601 text that names its zone.
    static const QRegularExpression exact(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    const auto m = exact.match(text);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // "2024-02-30T10:00:00Z" fits the pattern but is no real date; it is refused here without
        // trying the looser reading.
        if (d.isValid() && t.isValid())
            return QDateTime(d, t, Qt::UTC);
        return std::nullopt;
    }
    // The date's own hyphens sit at positions 4 and 7, so one beyond 10 must belong to an offset,
    // as in "2024-05-01T10:00:00-05:00", where it is at 19.
    if (text.endsWith(u'Z') || text.contains(u'+') || text.lastIndexOf(u'-') > 10) {
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Local time would make the same line mean different moments on different machines.
        if (dt.isValid() && dt.timeSpec() != Qt::LocalTime)
            return dt;
    }
    return std::nullopt;
}

} // namespace

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return QStringLiteral("INFO");
    case LogLevel::Warn:
        return QStringLiteral("WARN");
    case LogLevel::Error:
        return QStringLiteral("ERROR");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("INFO");
}

AppLogger& AppLogger::shared()
{
    // The language runs this initialiser once even when several threads log first at the same
    // moment. The logger is never deleted, so its destructor does not run for the shared instance.
    static AppLogger* instance = [] {
        auto* logger = new AppLogger;
        // The first entry may come from a worker thread; the list belongs to the main thread.
        if (QCoreApplication::instance() && logger->thread() != QCoreApplication::instance()->thread())
            logger->moveToThread(QCoreApplication::instance()->thread());
        return logger;
    }();
    return *instance;
}

AppLogger::AppLogger()
    : AppLogger(Paths::dataDir().isEmpty() ? QString() : Paths::logsDir() + QStringLiteral("/app.log"))
{
}

AppLogger::AppLogger(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_ioQueue(std::make_unique<SerialQueue>(QStringLiteral("Brimvel.AppLogger.io")))
{
    // Queued before any line can be logged through this object, so the read does not pick up this
    // run's own entries as duplicates.
    loadTailFromFile();
}

AppLogger::~AppLogger()
{
    // Stop the queue first: its tasks use the file handle.
    m_ioQueue.reset();
}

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

void AppLogger::log(
    LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details)
{
    LogEntry entry { QUuid::createUuid(), QDateTime::currentDateTimeUtc(), level, source, message, details };
    // Without an application object there is no main thread to post to: the list is skipped and
    // the line still goes to the file.
    if (QCoreApplication::instance()) {
        MainThread::post(this, [this, entry] {
            m_entries.push_front(entry);
            if (m_entries.size() > size_t(maxInMemory))
                m_entries.pop_back();
            Q_EMIT entriesChanged();
        });
    }
    // The line is built here, on the caller's thread; only the file work goes to the queue.
    const QByteArray line = lineFor(entry);
    m_ioQueue->enqueue([this, line] { appendLine(line); });
}

QByteArray AppLogger::lineFor(const LogEntry& entry)
{
    Json::ObjectWriter w(true);
    w.add(QStringLiteral("date"), isoUtc(entry.timestamp));
    w.add(QStringLiteral("level"), logLevelName(entry.level));
    w.add(QStringLiteral("source"), entry.source);
    w.add(QStringLiteral("message"), entry.message);
    // The key is left out rather than written empty, so "no details" and "empty details" stay
    // distinct in the file.
    if (entry.details)
        w.add(QStringLiteral("detail"), *entry.details);
    return w.bytes();
}

std::optional<LogEntry> AppLogger::entryFromLine(const QByteArray& line)
{
    const auto object = Json::parseObject(line);
    if (!object)
        return std::nullopt;
    const auto message = Json::string(*object, QStringLiteral("message"));
    const auto source = Json::string(*object, QStringLiteral("source"));
    if (!message || !source)
        return std::nullopt;
    LogEntry entry;
    // The file holds no ids, so the same line gets a new one on each load.
    entry.id = QUuid::createUuid();
    entry.source = *source;
    entry.message = *message;
    // Stays in force when the level is missing or unknown; such a line is kept, not rejected.
    entry.level = LogLevel::Info;
    if (const auto level = Json::string(*object, QStringLiteral("level"))) {
        for (LogLevel l : { LogLevel::Info, LogLevel::Warn, LogLevel::Error }) {
            if (level->compare(logLevelName(l), Qt::CaseInsensitive) == 0) {
                entry.level = l;
                break;
            }
        }
    }
    entry.details = Json::string(*object, QStringLiteral("detail"));
    std::optional<QDateTime> when;
    if (const auto date = Json::string(*object, QStringLiteral("date")))
        when = parseIsoUtc(*date);
    // A missing or unreadable date does not cost the entry: it gets the time of reading. Its place
    // in the list comes from the order of the lines, not from this value.
    entry.timestamp = when ? *when : QDateTime::currentDateTimeUtc();
    return entry;
}

QList<LogEntry> AppLogger::entries() const
{
    return QList<LogEntry>(m_entries.begin(), m_entries.end());
}

QString AppLogger::fileURL() const
{
    return m_filePath;
}

void AppLogger::clear()
{
    MainThread::post(this, [this] {
        m_entries.clear();
        Q_EMIT entriesChanged();
    });
    // Goes through the same queue as the lines, so those logged before the clear are removed with
    // the file and those logged after it start a new one.
    m_ioQueue->enqueue([this] { resetFile(); });
}

void AppLogger::waitForWrites()
{
    // Covers the file only; changes to the list travel through the main thread and may still be
    // pending.
    m_ioQueue->drain();
}

void AppLogger::appendLine(const QByteArray& line)
{
    if (m_filePath.isEmpty())
        return;
    // Opened with the first line, and tried again with each further line as long as opening fails.
    if (!m_fileHandle) {
        auto file = std::make_unique<QFile>(m_filePath);
        // Append creates the file when it is missing; unbuffered so the size on disk is always current.
        if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            m_fileHandle = std::move(file);
    }
    WriteResult result;
    if (!m_fileHandle) {
        // The file cannot be opened for writing: rewrite it whole, earlier lines first, in one atomic step.
        QByteArray content;
        QFile existing(m_filePath);
        if (existing.open(QIODevice::ReadOnly))
            content = existing.readAll();
        // Replacing a file needs write access to its folder, not to the file itself, so this can
        // work where opening for append was refused. It rewrites the whole log for a single line.
        result = writeFileAtomically(m_filePath, content + line + '\n');
    } else {
        QFileInfo info(m_filePath);
        if (!info.exists()) {
            // Someone removed the file under the open handle: every further line would go into the removed
            // file and be lost. Start a new one.
            resetAndReopen();
        } else if (info.size() > maxFileBytes) {
            // Nothing is rotated: the old lines are deleted. The size is checked before the write,
            // so a file of exactly 2097152 bytes still takes one more line and is dropped at the
            // next.
            resetAndReopen();
        }
        if (!m_fileHandle)
            return;
        // A line that does not fit is taken back whole, so the file keeps only complete lines.
        result = appendToFile(*m_fileHandle, line + '\n');
    }
    // The log cannot report its own trouble in itself: one line on the standard error per run of failures.
    if (!result.ok() && !m_writeFailing) {
        m_writeFailing = true;
        qWarning("AppLogger: cannot write %s (%s); lines are left out of the file until it can be written, the "
                 "log viewer still shows them",
            qPrintable(m_filePath), qPrintable(result.error));
    } else if (result.ok()) {
        m_writeFailing = false;
    }
}

// Leaves the handle null when the new file cannot be opened; the caller must check it before
// writing.
void AppLogger::resetAndReopen()
{
    m_fileHandle.reset();
    QFile::remove(m_filePath);
    auto file = std::make_unique<QFile>(m_filePath);
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        m_fileHandle = std::move(file);
}

// Does not reopen: the next appended line finds no handle and creates the file.
void AppLogger::resetFile()
{
    m_fileHandle.reset();
    if (!m_filePath.isEmpty())
        QFile::remove(m_filePath);
}

void AppLogger::loadTailFromFile()
{
    if (m_filePath.isEmpty())
        return;
    QPointer<AppLogger> self(this);
    const QString path = m_filePath;
    m_ioQueue->enqueue([self, path] {
        if (!self)
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        // The decoder works lazily, so the conversion to a string is what makes it run and set its
        // error state. The text itself is not needed. One invalid byte anywhere means that nothing
        // is loaded.
        QStringDecoder decoder(QStringDecoder::Utf8);
        (void)QString(decoder(bytes));
        if (decoder.hasError())
            return;
        QList<QByteArray> lines = bytes.split('\n');
        // The line feed after the last line yields an empty piece, which would otherwise count
        // towards the tail.
        lines.removeIf([](const QByteArray& l) { return l.isEmpty(); });
        // Of 1000 lines, those from index 800 on are kept. Unreadable ones are dropped afterwards,
        // so fewer than 200 entries may result.
        if (lines.size() > tailLines)
            lines = lines.mid(lines.size() - tailLines);
        QList<LogEntry> loaded;
        for (const QByteArray& line : lines) {
            if (auto entry = entryFromLine(line))
                loaded.append(*entry);
        }
        if (loaded.isEmpty() || !QCoreApplication::instance())
            return;
        // The file runs oldest first, the list newest first.
        std::reverse(loaded.begin(), loaded.end());
        MainThread::post(self.data(), [self, loaded] {
            if (!self)
                return;
            for (const LogEntry& entry : loaded) {
                // Entries of this run take precedence: with 400 already in the list, only the
                // newest 100 loaded ones fit.
                if (self->m_entries.size() >= size_t(maxInMemory))
                    break;
                self->m_entries.push_back(entry);
            }
            Q_EMIT self->entriesChanged();
        });
    });
}

#include "common/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Qt's own text for a failed write of buffered bytes is often "Unknown error"; the system's reason is kept
// in errno, which the caller clears before the call that failed.
QString reasonOf(const QFileDevice& file)
{
    return errno != 0 ? systemError(errno) : file.errorString();
}

int syncRetrying(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncRetrying(fd);
    ::close(fd);
}

namespace {

// Makes the rename itself durable.
void syncFolderOf(const QString& path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    syncFolder(QFileInfo(real.isEmpty() ? path : real).absolutePath());
}

} // namespace

QString writeStatusName(WriteStatus status)
{
    switch (status) {
    case WriteStatus::Written:
        return QStringLiteral("written");
    case WriteStatus::CannotOpen:
        return QStringLiteral("cannot open");
    case WriteStatus::CannotWrite:
        return QStringLiteral("cannot write");
    case WriteStatus::CannotSync:
        return QStringLiteral("cannot sync");
    case WriteStatus::CannotReplace:
        return QStringLiteral("cannot replace");
    }
    return QString();
}

AtomicFile::AtomicFile(const QString& path)
    : m_path(path)
    , m_file(path)
{
}

AtomicFile::~AtomicFile()
{
    if (!m_done)
        cancel();
}

void AtomicFile::fail(WriteStatus status, const QString& error)
{
    if (m_failure.ok())
        m_failure = WriteResult { status, error };
}

bool AtomicFile::open(std::optional<QFileDevice::Permissions> permissions)
{
    if (m_path.isEmpty()) {
        fail(WriteStatus::CannotOpen, QStringLiteral("no file name"));
        return false;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        fail(WriteStatus::CannotOpen, m_file.errorString());
        return false;
    }
    // Held while the temporary file is open and let go by the kernel when the process dies: the start-up
    // sweep takes only unlocked temporaries, never one that another instance is still writing (on a file
    // system without unnamed temporary files it carries its name for the whole write).
    if (m_file.handle() >= 0)
        ::flock(m_file.handle(), LOCK_EX | LOCK_NB);
    if (permissions && !m_file.setPermissions(*permissions)) {
        fail(WriteStatus::CannotOpen, m_file.errorString());
        return false;
    }
    return true;
}

bool AtomicFile::write(const char* data, qint64 size)
{
    if (!m_failure.ok() || !m_file.isOpen())
        return false;
    errno = 0;
    if (m_file.write(data, size) != size) {
        fail(WriteStatus::CannotWrite, reasonOf(m_file));
        return false;
    }
    return true;
}

WriteResult AtomicFile::commit()
{
    if (m_done)
        return m_failure.ok() ? WriteResult { WriteStatus::CannotReplace, QStringLiteral("already finished") }
                              : m_failure;
    if (m_failure.ok() && !m_file.isOpen())
        fail(WriteStatus::CannotOpen, QStringLiteral("not open"));
    // The buffered tail goes to the kernel here, where its failure can still be seen.
    errno = 0;
    if (m_failure.ok() && !m_file.flush())
        fail(WriteStatus::CannotWrite, reasonOf(m_file));
    if (m_failure.ok() && syncRetrying(m_file.handle()) != 0)
        fail(WriteStatus::CannotSync, systemError(errno));
    if (!m_failure.ok()) {
        cancel();
        return m_failure;
    }
    m_done = true;
    if (!m_file.commit()) {
        fail(WriteStatus::CannotReplace, m_file.errorString());
        return m_failure;
    }
    syncFolderOf(m_path);
    return {};
}

void AtomicFile::cancel()
{
    m_done = true;
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        // commit() after cancelWriting() closes and removes the temporary file without touching the target.
        m_file.commit();
    }
}

WriteResult writeFileAtomically(
    const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions)
{
    AtomicFile file(path);
    if (file.open(permissions))
        file.write(bytes);
    return file.commit();
}

WriteResult copyFileAtomically(
    const QString& source, const QString& target, std::optional<QFileDevice::Permissions> permissions)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return { WriteStatus::CannotOpen, source + QStringLiteral(": ") + in.errorString() };
    AtomicFile out(target);
    if (out.open(permissions)) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(block.data(), block.size());
            if (n < 0) {
                out.cancel();
                return { WriteStatus::CannotWrite, source + QStringLiteral(": ") + in.errorString() };
            }
            if (n == 0 || !out.write(block.constData(), n))
                break;
        }
    }
    return out.commit();
}

WriteResult appendToFile(QFileDevice& file, const QByteArray& bytes)
{
    if (!file.isOpen())
        return { WriteStatus::CannotOpen, QStringLiteral("not open") };
    const qint64 before = file.size();
    const bool written = file.seek(before) && file.write(bytes) == bytes.size() && file.flush();
    if (written)
        return {};
    WriteResult failure { WriteStatus::CannotWrite, file.errorString() };
    // Shrinking never needs space, so this works on a full disk too.
    file.resize(before);
    return failure;
}

namespace {

// "<name>.XXXXXX": the name QSaveFile gives its temporary file beside the target.
const QRegularExpression& temporaryName()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    return pattern;
}

// True when no writer holds the file: a writer locks its temporary file as long as it has it open.
bool isUnlocked(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

int removeStaleTemporaries(const QString& folder, const QRegularExpression& targetName, const QDateTime& before)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch name = temporaryName().match(entry.fileName());
        if (!name.hasMatch() || !targetName.match(name.captured(1)).hasMatch())
            continue;
        // Changed since `before`: perhaps written right now, by this process or another.
        if (entry.isSymLink() || entry.lastModified() >= before || !isUnlocked(entry.filePath()))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

int removeStaleTemporaries(const QString& target, const QDateTime& before)
{
    if (target.isEmpty())
        return 0;
    const QFileInfo info(target);
    const QRegularExpression exact(QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName())));
    return removeStaleTemporaries(info.absolutePath(), exact, before);
}

QDateTime processStartTime()
{
    // The start in ticks after boot (the 22nd field of /proc/self/stat) against the time since boot now,
    // both read to a hundredth of a second.
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    const QDateTime now = QDateTime::currentDateTime();
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return now;
    const QByteArray line = stat.readAll();
    // The command name in brackets may hold spaces: the fields are counted after its closing bracket.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    bool startRead = false;
    bool uptimeRead = false;
    const qulonglong startTicks = fields.value(19).toULongLong(&startRead);
    const double sinceBoot = uptime.readAll().split(' ').value(0).toDouble(&uptimeRead);
    if (!startRead || !uptimeRead || ticksPerSecond <= 0)
        return now;
    const double age = sinceBoot - double(startTicks) / double(ticksPerSecond);
    return age > 0 ? now.addMSecs(-qint64(age * 1000)) : now;
}

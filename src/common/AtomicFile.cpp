#include "common/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    if (m_file.write(data, size) != size) {
        fail(WriteStatus::CannotWrite, m_file.errorString());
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
    if (m_failure.ok() && !m_file.flush())
        fail(WriteStatus::CannotWrite, m_file.errorString());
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

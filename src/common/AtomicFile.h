#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <optional>

// Why a file was not written. Whatever the reason, the file that was there before is unchanged.
enum class WriteStatus {
    Written,
    CannotOpen, // the temporary file beside the target could not be made
    CannotWrite, // a write or the flush of the buffered bytes failed (a full disk, a size limit)
    CannotSync, // the bytes could not be made durable
    CannotReplace, // the temporary file could not take the target's place
};

struct WriteResult {
    WriteStatus status = WriteStatus::Written;
    // The system's reason, for the log.
    QString error;

    bool ok() const { return status == WriteStatus::Written; }
};

// The one way user data is written: into a temporary file beside the target, every byte checked (the
// buffered tail is flushed and its result read), synced to the disk, then renamed over the target and the
// folder synced. Any failure removes the temporary file and leaves the old target byte for byte.
//
// QSaveFile alone is not enough on Qt 6.4: it buffers up to 16 KiB, and when the flush inside commit()
// fails (a full disk) it still renames the short file over the target and reports success.
class QRegularExpression;

class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    // An uncommitted file is cancelled: nothing of it reaches the target.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // `permissions`, when given, are set on the new file; otherwise an existing target's are kept.
    bool open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // False once any write has failed; later writes then do nothing.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flush, sync, rename, sync the folder. After a failure the target is untouched.
    WriteResult commit();
    void cancel();

    QString path() const { return m_path; }

private:
    void fail(WriteStatus status, const QString& error);

    QString m_path;
    QSaveFile m_file;
    WriteResult m_failure;
    bool m_done = false;
};

// Replaces `path` with `bytes` through AtomicFile.
WriteResult writeFileAtomically(
    const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Replaces `target` with a copy of `source`, read in blocks (audio files can be large).
WriteResult copyFileAtomically(
    const QString& source, const QString& target, std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Appends `bytes` to an open file as one piece: when any of it cannot be written, the file is cut back to
// its old length, so a failed append leaves no half record that the next one would be glued to. Not
// synced: meant for logs, whose lines are cheap to lose but must not corrupt each other.
WriteResult appendToFile(QFileDevice& file, const QByteArray& bytes);

// Syncs a folder, so that renames and removals in it are durable. Best effort: some file systems refuse.
void syncFolder(const QString& path);

// Removes the temporary files a killed writer left beside `target` ("<name>.XXXXXX"): only those last changed
// before `before` (the process's start) and held by no writer. Returns how many went.
int removeStaleTemporaries(const QString& target, const QDateTime& before);
// The same in `folder` for every target whose whole name matches `targetName`.
int removeStaleTemporaries(const QString& folder, const QRegularExpression& targetName, const QDateTime& before);
// When this process started (to a hundredth of a second); now when the system does not say.
QDateTime processStartTime();

// Read and write for the owner only: the permissions of every file under the data and config folders.
inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A short English name of the status, for log details.
QString writeStatusName(WriteStatus status);

#include "dictation/NoteFiles.h"

#include "common/AppLogger.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace NoteFiles {

namespace {

    const QString kLogSource = QStringLiteral("Recognition");
    const QString kPendingSuffix = QStringLiteral(".part");

    std::optional<QString> noteFile(const QUuid& id, const QString& extension)
    {
        const QString dir = Paths::audioDir();
        if (dir.isEmpty())
            return std::nullopt;
        return dir + QLatin1Char('/') + UuidText::toText(id) + extension;
    }

    // Made private from the data folder down before a note's file is written into it.
    void ensureAudioFolder()
    {
        Paths::dataDir();
        Paths::ensurePrivateDir(Paths::audioDir());
    }

    bool allFinite(const QList<TimedWord>& words, double duration)
    {
        return std::isfinite(duration) && std::all_of(words.begin(), words.end(), [](const TimedWord& w) {
            return std::isfinite(w.start) && std::isfinite(w.end);
        });
    }

    // Renames over an existing file in one step (QFile::rename refuses to replace).
    bool replaceWith(const QString& from, const QString& to)
    {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }

    // A note's own file: "<UUID>.wav" or "<UUID>.segments.json", the UUID captured first.
    const QString kNoteFile = QStringLiteral("([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                                             "[0-9A-Fa-f]{12})\\.(wav|segments\\.json)");

    const QRegularExpression& noteFile()
    {
        static const QRegularExpression pattern(QLatin1Char('^') + kNoteFile + QLatin1Char('$'));
        return pattern;
    }

    int removeMatching(const QString& folder, const QRegularExpression& pattern)
    {
        if (folder.isEmpty())
            return 0;
        int removed = 0;
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (pattern.match(name).hasMatch() && QFile::remove(folder + QLatin1Char('/') + name))
                ++removed;
        }
        return removed;
    }

} // namespace

std::optional<QString> audioPath(const QUuid& id)
{
    return noteFile(id, QStringLiteral(".wav"));
}

std::optional<QString> timingsPath(const QUuid& id)
{
    return noteFile(id, QStringLiteral(".segments.json"));
}

QString pendingPath(const QString& path)
{
    return path + kPendingSuffix;
}

WriteResult writeAudio(const QString& source, const QString& target)
{
    ensureAudioFolder();
    const WriteResult result = copyFileAtomically(source, target, kOwnerOnly);
    if (!result.ok())
        AppLogger::shared().error(kLogSource, QStringLiteral("Не удалось сохранить аудио заметки"),
            QFileInfo(target).fileName() + QStringLiteral(": ") + result.error);
    return result;
}

WriteResult writeTimings(const QString& target, const QList<TimedWord>& words, double duration)
{
    if (!allFinite(words, duration)) {
        // The file format has no way to say "unknown": writing 0 would put words at the wrong place.
        const WriteResult refused { WriteStatus::CannotWrite, QStringLiteral("a time is not a finite number") };
        AppLogger::shared().warn(kLogSource, QStringLiteral("Тайминги слов не сохранены"),
            QFileInfo(target).fileName() + QStringLiteral(": ") + refused.error);
        return refused;
    }
    // Normally made by the audio copy just before; made here too so a failed audio copy keeps the timings.
    ensureAudioFolder();
    const WriteResult result = writeFileAtomically(target, toJson(TimingFilePayload { words, duration }), kOwnerOnly);
    if (result.ok()) {
        AppLogger::shared().info(kLogSource, QStringLiteral("Тайминги слов сохранены"),
            QString::number(words.size()) + QStringLiteral(" слов, длительность ") + NumberText::fixed(duration, 1)
                + QStringLiteral(" с"));
    } else {
        AppLogger::shared().error(kLogSource, QStringLiteral("Тайминги слов не сохранены"),
            QFileInfo(target).fileName() + QStringLiteral(": ") + result.error);
    }
    return result;
}

void filePending(const QUuid& id)
{
    for (const auto& path : { audioPath(id), timingsPath(id) }) {
        if (!path)
            continue;
        const QString pending = pendingPath(*path);
        if (QFileInfo::exists(pending) && !replaceWith(pending, *path))
            AppLogger::shared().error(
                kLogSource, QStringLiteral("Не удалось сохранить аудио заметки"), QFileInfo(*path).fileName());
    }
}

void removePending(const QUuid& id)
{
    for (const auto& path : { audioPath(id), timingsPath(id) }) {
        if (path)
            QFile::remove(pendingPath(*path));
    }
}

void remove(const QUuid& id)
{
    for (const auto& path : { audioPath(id), timingsPath(id) }) {
        if (path)
            QFile::remove(*path);
    }
}

int removeLeftovers()
{
    // The temporary folder's names are our own; "*.part" there is an unfinished download.
    static const QRegularExpression temporary(
        QStringLiteral("^(temp_chunk_[0-9]+\\.wav(\\.json)?|temp_file_full\\.wav|.+\\.part)$"));
    // Only pending files of a note, also the temporary file of a copy that was cut short.
    static const QRegularExpression pending(
        QLatin1Char('^') + kNoteFile + QStringLiteral("\\.part(\\.[A-Za-z0-9]{6})?$"));
    // The atomic writer's temporaries of a note's own files, left by a kill in the middle of a copy.
    const int removed = removeMatching(Paths::tempDir(), temporary) + removeMatching(Paths::audioDir(), pending)
        + removeStaleTemporaries(Paths::audioDir(), noteFile(), processStartTime());
    if (removed > 0)
        AppLogger::shared().info(QStringLiteral("Startup"), QStringLiteral("Удалены временные файлы прошлого запуска"),
            QString::number(removed));
    return removed;
}

int removeUnreferenced(const QSet<QUuid>& ids, const QDateTime& before)
{
    const QString folder = Paths::audioDir();
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    qint64 bytes = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch name = noteFile().match(entry.fileName());
        if (!name.hasMatch())
            continue;
        const auto id = UuidText::parse(name.capturedView(1));
        // A file changed since the load began may belong to a note being saved right now.
        if (!id || ids.contains(*id) || entry.lastModified() >= before)
            continue;
        const qint64 size = entry.size();
        if (QFile::remove(entry.filePath())) {
            ++removed;
            bytes += size;
        }
    }
    if (removed > 0)
        AppLogger::shared().info(kLogSource, QStringLiteral("Удалены файлы заметок, которых нет в истории"),
            QString::number(removed) + QStringLiteral(" файлов, ") + QString::number(bytes) + QStringLiteral(" байт"));
    return removed;
}

} // namespace NoteFiles

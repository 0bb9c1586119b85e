/*
 * File helpers shared by the AI stores: finding a file, replacing it, moving an unreadable one
 * aside, limiting its size and stamping the time. Failures come back as return values, not
 * exceptions.
 */
#include "ai/AIFiles.h"

#include "common/AppLogger.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <chrono>

namespace AIFiles {

QString dataFile(const QString& name)
{
    return Paths::dataFile(name);
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    return writeFileAtomically(path, bytes, kOwnerOnly).ok();
}

bool setAside(const QString& path, const QString& logSource)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = path + QStringLiteral(".unreadable-") + stamp;
    // Two files set aside within the same second would share a stamp, so a taken name gets "-2",
    // then "-3" and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    // QFile::rename does not overwrite an existing file, so an earlier copy survives even if it
    // appeared after the check above.
    if (!QFile::rename(path, aside)) {
        AppLogger::shared().error(logSource, QStringLiteral("Не удалось отложить нечитаемый файл"), path);
        return false;
    }
    AppLogger::shared().warn(
        logSource, QStringLiteral("Нечитаемый файл сохранён под другим именем"), QFileInfo(aside).fileName());
    return true;
}

bool fitsReading(const QFile& file, qint64 maxBytes, const QString& logSource)
{
    const qint64 size = file.size();
    if (size <= maxBytes)
        return true;
    AppLogger::shared().warn(logSource, QStringLiteral("Файл слишком велик, он не прочитан"),
        QFileInfo(file.fileName()).fileName() + QStringLiteral(": ") + QString::number(size) + QStringLiteral(" байт"));
    return false;
}

double nowSinceReferenceDate()
{
    using namespace std::chrono;
    // 31 years of 365 days and 8 leap days make 11,323 days of 86,400 seconds.
    constexpr double kReferenceDateUnix = 978307200.0; // 2001-01-01 00:00:00 UTC
    return duration<double>(system_clock::now().time_since_epoch()).count() - kReferenceDateUnix;
}

} // namespace AIFiles

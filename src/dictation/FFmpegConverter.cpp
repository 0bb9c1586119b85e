#include "dictation/FFmpegConverter.h"

#include "common/AppLogger.h"
#include "common/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void logToAppLog(const QString& level, const QString& message, const QString& details)
{
    if (level == QLatin1String("info"))
        AppLogger::shared().info(QStringLiteral("Import"), message, details);
    else
        AppLogger::shared().warn(QStringLiteral("Import"), message, details);
}

} // namespace

FFmpegConverter::FFmpegConverter(std::shared_ptr<ConversionCancel> cancel)
    : m_cancel(std::move(cancel))
    , m_candidates(defaultCandidates())
    , m_log(logToAppLog)
{
}

QStringList FFmpegConverter::defaultCandidates()
{
    QStringList list;
    const QString resources = Paths::resourcesDir();
    if (!resources.isEmpty())
        list << resources + QStringLiteral("/ffmpeg");
    list << QStringLiteral("/usr/local/bin/ffmpeg") << QStringLiteral("/usr/bin/ffmpeg");
    return list;
}

bool FFmpegConverter::convertWithFFmpeg(const QString& inputPath, const QString& outputPath) const
{
    if (ConversionCancel::isCancelled(m_cancel))
        return false;
    const QFileInfo input(inputPath);
    QString program;
    for (const QString& candidate : m_candidates) {
        const QFileInfo f(candidate);
        if (f.isFile()) {
            program = candidate;
            break;
        }
    }
    if (program.isEmpty()) {
        m_log(QStringLiteral("warn"), QStringLiteral("ffmpeg не найден (встроенный или системный)"), input.fileName());
        return false;
    }

    if (QFile::exists(outputPath) && !QFile::remove(outputPath))
        return false;

    // Absolute paths: a name starting with "-" or holding "proto:" must never read as an option or a
    // protocol. The program's own output goes nowhere, and it gets no terminal input to wait on.
    const QStringList args { QStringLiteral("-i"), input.absoluteFilePath(), QStringLiteral("-vn"),
        QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
        QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), QFileInfo(outputPath).absoluteFilePath(),
        QStringLiteral("-y") };
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Like the speech tools, ffmpeg dies with us: a killed program must not leave it writing the working
    // file that the next start removes. The signal follows this thread, which waits for ffmpeg to end.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.start(program, args);
    if (!process.waitForStarted(-1))
        return false;
    // No time limit on the conversion itself; only a quit of the application ends it early.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (ConversionCancel::isCancelled(m_cancel)) {
            process.kill();
            process.waitForFinished(-1);
            QFile::remove(outputPath);
            return false;
        }
    }

    const bool normal = process.exitStatus() == QProcess::NormalExit;
    if (normal && process.exitCode() == 0 && QFile::exists(outputPath)) {
        m_log(QStringLiteral("info"), QStringLiteral("Конвертация аудио выполнена"),
            QStringLiteral("ffmpeg: ") + program);
        return true;
    }
    m_log(QStringLiteral("warn"), QStringLiteral("ffmpeg не смог конвертировать файл"),
        input.fileName() + QStringLiteral(", exit ") + QString::number(process.exitCode()));
    return false;
}

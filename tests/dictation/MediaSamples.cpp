/*
 * Makes a temporary folder of small audio and video samples, plus a text file with a sound file's
 * name, by running external command-line tools. The constructor does all the work, and its outcome
 * is what isReady() reports, so a test should ask that before using a sample. The destructor takes
 * the folder away again. The static tone writer needs no external tool and no object, since it
 * computes the samples itself and writes them to the path it is given.
 */
#include "MediaSamples.h"

#include "dictation/WavFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

MediaSamples::MediaSamples()
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    m_dir = QDir::tempPath() + QStringLiteral("/brimvel-media-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(m_dir);
    const QString tone = QStringLiteral("sine=frequency=440:duration=3");
    const QString quiet = QStringLiteral("-loglevel");
    // The chain stops at the first step that fails, so m_ready is true only when all the samples
    // were made.
    m_ready = run(QStringLiteral("ffmpeg"),
                  { quiet, QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), tone, QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"),
                      QStringLiteral("2"), path(QStringLiteral("stereo44.wav")) })
        && run(QStringLiteral("ffmpeg"),
            { quiet, QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), tone, QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"),
                QStringLiteral("2"), path(QStringLiteral("tone.mp3")) })
        && run(QStringLiteral("ffmpeg"),
            { quiet, QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), QStringLiteral("testsrc=duration=3:size=160x120:rate=10"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), tone, QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                path(QStringLiteral("movie.mp4")) })
        && run(QStringLiteral("sox"),
            { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-c"),
                QStringLiteral("1"), path(QStringLiteral("tone.ogg")), QStringLiteral("synth"), QStringLiteral("3"),
                QStringLiteral("sine"), QStringLiteral("440") })
        && writeText(QStringLiteral("notes.mp3"), "These are not sounds.\n");
}

MediaSamples::~MediaSamples()
{
    QDir(m_dir).removeRecursively();
}

bool MediaSamples::run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // A program that can't be started, runs longer than 60 s, crashes or exits with a nonzero
    // status gives false.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool MediaSamples::writeText(const QString& name, const QByteArray& content) const
{
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

bool MediaSamples::writeToneWav(const QString& path, double seconds, int sampleRate, int channels)
{
    WavWriter w;
    if (!w.open(path, sampleRate, channels))
        return false;
    // Part frames are cut off: 0.5 s at 16000 Hz is 8000 frames, written as blocks of 4096 and
    // 3904.
    const int64_t frames = int64_t(seconds * sampleRate);
    std::vector<float> block(size_t(4096) * channels);
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min<int64_t>(4096, frames - done);
        // The phase comes from done + i, the position in the whole file, so the tone runs on
        // without a jump between blocks. All channels get the same value.
        for (int64_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                block[size_t(i * channels + c)]
                    = float(0.3 * std::sin(2 * M_PI * 440.0 * double(done + i) / sampleRate));
        if (!w.write(block.data(), n))
            return false;
        done += n;
    }
    w.close();
    return true;
}

#include "common/AppLogger.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/UuidText.h"
#include "dictation/AudioCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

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

} // namespace

std::optional<QString> AudioCapture::audioFileURL(const QUuid& id) const
{
    return noteFile(id, QStringLiteral(".wav"));
}

std::optional<QString> AudioCapture::timingsFileURL(const QUuid& id) const
{
    return noteFile(id, QStringLiteral(".segments.json"));
}

void AudioCapture::saveAudioForNote(const QUuid& id, const QString& sourcePath)
{
    const auto target = audioFileURL(id);
    if (!target)
        return;
    ensureAudioFolder();
    if (QFileInfo::exists(*target))
        QFile::remove(*target);
    QFile::copy(sourcePath, *target);
}

void AudioCapture::saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration)
{
    const auto target = timingsFileURL(id);
    if (!target)
        return;
    // Normally made by saveAudioForNote just before; made here too so a failed audio copy keeps the timings.
    ensureAudioFolder();
    const QByteArray bytes = toJson(TimingFilePayload { words, duration });
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        return;
    AppLogger::shared().info(QStringLiteral("Recognition"), QStringLiteral("Тайминги слов сохранены"),
        QString::number(words.size()) + QStringLiteral(" слов, длительность ") + NumberText::fixed(duration, 1)
            + QStringLiteral(" с"));
}

bool AudioCapture::hasAudioFile(const QUuid& id) const
{
    const auto path = audioFileURL(id);
    return path && QFileInfo(*path).isFile();
}

void AudioCapture::deleteAudioFile(const QUuid& id)
{
    if (const auto audio = audioFileURL(id))
        QFile::remove(*audio);
    if (const auto timings = timingsFileURL(id))
        QFile::remove(*timings);
}

QList<TimedWord> AudioCapture::normalizedWords(const QList<TimedWord>& words, double duration)
{
    if (words.isEmpty())
        return words;
    // Some stored files hold milliseconds; only the last word is looked at.
    if (words.last().end > duration * 100) {
        QList<TimedWord> out = words;
        for (TimedWord& w : out) {
            w.start /= 1000;
            w.end /= 1000;
        }
        return out;
    }
    return words;
}

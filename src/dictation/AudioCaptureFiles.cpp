/*
 * Ties a note's id to its audio and timing files through NoteFiles, and brings stored word timings
 * to seconds. Saving does nothing when the id yields no path.
 */
#include "dictation/AudioCapture.h"
#include "dictation/NoteFiles.h"

#include <QFileInfo>

std::optional<QString> AudioCapture::audioFileURL(const QUuid& id) const
{
    return NoteFiles::audioPath(id);
}

std::optional<QString> AudioCapture::timingsFileURL(const QUuid& id) const
{
    return NoteFiles::timingsPath(id);
}

void AudioCapture::saveAudioForNote(const QUuid& id, const QString& sourcePath)
{
    if (const auto target = audioFileURL(id))
        NoteFiles::writeAudio(sourcePath, *target);
}

void AudioCapture::saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration)
{
    if (const auto target = timingsFileURL(id))
        NoteFiles::writeTimings(*target, words, duration);
}

bool AudioCapture::hasAudioFile(const QUuid& id) const
{
    const auto path = audioFileURL(id);
    // A directory at that path does not count as audio.
    return path && QFileInfo(*path).isFile();
}

void AudioCapture::deleteAudioFile(const QUuid& id)
{
    NoteFiles::remove(id);
}

QList<TimedWord> AudioCapture::normalizedWords(const QList<TimedWord>& words, double duration)
{
    // Guards the last() call below, which needs a non-empty list.
    if (words.isEmpty())
        return words;
    // Some stored files hold milliseconds; only the last word is looked at.
    if (words.last().end > duration * 100) {
        // With a duration of 60 the limit is 6000: a last end of 58000 is taken as milliseconds
        // and becomes 58, while 58 stays unchanged.
        QList<TimedWord> out = words;
        for (TimedWord& w : out) {
            w.start /= 1000;
            w.end /= 1000;
        }
        return out;
    }
    return words;
}

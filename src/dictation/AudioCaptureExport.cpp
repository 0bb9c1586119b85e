#include "common/AppLogger.h"
#include "common/AtomicFile.h"
#include "dictation/AudioCapture.h"
#include "dictation/FilePanels.h"
#include "dictation/NoteExporter.h"
#include "dictation/TextFormatter.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The note's word timings in seconds, or none when its timing file is missing, unreadable or empty:
// subtitles are then timed from the text.
QList<TimedWord> storedWords(const std::optional<QString>& path)
{
    if (!path)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto payload = timingFilePayloadFromJson(file.readAll());
    if (!payload || payload->words.isEmpty())
        return {};
    return AudioCapture::normalizedWords(payload->words, payload->duration);
}

} // namespace

void AudioCapture::exportTranscription(const TranscriptionItem& item, const QString& format)
{
    const auto destination = m_filePanels->chooseSavePath(
        QCoreApplication::translate("Brimvel", "Сохранить транскрипцию"), NoteExporter::proposedFileName(item, format));
    if (!destination || destination->isEmpty())
        return;

    const QList<TimedWord> words
        = NoteExporter::usesTimings(format) ? storedWords(timingsFileURL(item.id)) : QList<TimedWord> {};
    const QByteArray bytes = NoteExporter::content(item, format, words, &TextFormatter::formatIntoParagraphs);

    const WriteResult written = writeFileAtomically(*destination, bytes);
    if (written.ok())
        return;
    // The user chose the place and sees no message; the log keeps the reason.
    AppLogger::shared().warn(QStringLiteral("Export"), QStringLiteral("Не удалось сохранить экспорт"),
        *destination + QStringLiteral(": ") + written.error);
}

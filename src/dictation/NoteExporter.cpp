#include "dictation/NoteExporter.h"

#include "common/Json.h"
#include "common/TextUnits.h"
#include "common/UuidText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool isSentenceEnd(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

// The last character of a word, as a person sees it, is a sentence end. The marks are single code units,
// so only a text whose very last unit is one of them qualifies; a mark followed by a combining accent is
// a different character and does not.
bool endsSentence(const QString& word)
{
    return !word.isEmpty() && isSentenceEnd(word.back());
}

qsizetype blankSeparatedWordCount(const QString& text)
{
    qsizetype count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        if (c == u' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

// Writes "%02d:%02d:%02d<sep>%03d" of the time into `buf` (at least 32 bytes); returns the length.
int clockText(double seconds, char separator, char* buf)
{
    double rounded = std::round(seconds * 1000.0); // halves away from zero
    // A corrupt timing file may hold absurd times; keep the arithmetic defined instead of overflowing.
    if (!std::isfinite(rounded))
        rounded = 0;
    rounded = std::clamp(rounded, -9.0e15, 9.0e15);
    const qint64 ms = qint64(rounded);
    const qint64 hours = ms / 3600000;
    const qint64 minutes = (ms % 3600000) / 60000;
    const qint64 secs = (ms % 60000) / 1000;
    const qint64 millis = ms % 1000;
    if (ms >= 0 && hours < 100) {
        // The usual case, without the cost of a formatted print.
        const auto two = [](char* p, qint64 v) {
            p[0] = char('0' + v / 10);
            p[1] = char('0' + v % 10);
        };
        two(buf, hours);
        buf[2] = ':';
        two(buf + 3, minutes);
        buf[5] = ':';
        two(buf + 6, secs);
        buf[8] = separator;
        buf[9] = char('0' + millis / 100);
        two(buf + 10, millis % 100);
        return 12;
    }
    return std::snprintf(buf, 32, "%02lld:%02lld:%02lld%c%03lld", static_cast<long long>(hours),
        static_cast<long long>(minutes), static_cast<long long>(secs), separator, static_cast<long long>(millis));
}

QString clockText(double seconds, char separator)
{
    char buf[32];
    return QString::fromLatin1(buf, clockText(seconds, separator, buf));
}

void appendCueTimes(QString& out, const SubtitleCue& cue, char separator)
{
    char buf[80];
    int n = clockText(cue.start, separator, buf);
    std::memcpy(buf + n, " --> ", 5);
    n += 5;
    n += clockText(cue.end, separator, buf + n);
    buf[n++] = '\n';
    out.append(QLatin1StringView(buf, n));
}

// A blank line ends a cue in SubRip and WebVTT: a WebVTT reader drops the rest of the cue and the cues
// after it. Sentences of a note keep its paragraph breaks, so blank lines inside a cue's text are removed
// (its other line breaks stay).
QString cueTextForFile(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList lines = normalized.split(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines.join(u'\n');
}

QString csvField(const QString& value)
{
    return u'"' + value + u'"';
}

} // namespace

QString NoteExporter::proposedFileName(const TranscriptionItem& item, const QString& format)
{
    // The date text comes from the history file, which anything may have written: it must stay a part of
    // one plain file name. No folder separator, no "..", no control or line-breaking character, and short
    // enough for the file system's 255-byte names.
    QString date;
    date.reserve(item.date.size());
    for (const QChar c : item.date) {
        if (c == u':' || c == u'/' || c == u'\\')
            date += u'-';
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            continue;
        else if (c == u'.' && date.endsWith(u'.'))
            continue;
        else
            date += c;
    }
    constexpr qsizetype kMaxDateBytes = 200;
    while (date.toUtf8().size() > kMaxDateBytes)
        date.chop(date.size() >= 2 && date.back().isLowSurrogate() ? 2 : 1);
    // Nor a dot before the format's own.
    while (date.endsWith(u'.'))
        date.chop(1);
    return QStringLiteral("Заметка_") + date + u'.' + format;
}

bool NoteExporter::usesTimings(const QString& format)
{
    const QString lower = format.toLower();
    return lower == u"srt" || lower == u"vtt";
}

QByteArray NoteExporter::content(const TranscriptionItem& item, const QString& format, const QList<TimedWord>& words,
    const ParagraphFormatter& paragraphs)
{
    const QString lower = format.toLower();
    const QString text = item.text.toString();

    if (lower == u"csv") {
        QString escaped = text;
        escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        const QString body = QChar(0xFEFF) + csvField(QStringLiteral("Дата")) + u','
            + csvField(QStringLiteral("Длительность")) + u',' + csvField(QStringLiteral("Текст")) + u'\n'
            + csvField(item.date) + u',' + csvField(item.duration) + u',' + csvField(escaped);
        return body.toUtf8();
    }
    if (lower == u"json") {
        // One member per line, two-blank indent, members in the note's own order.
        QByteArray out = "{\n";
        out += "  \"id\" : " + Json::quote(UuidText::toText(item.id)) + ",\n";
        out += "  \"date\" : " + Json::quote(item.date) + ",\n";
        out += "  \"duration\" : " + Json::quote(item.duration) + ",\n";
        out += "  \"text\" : " + Json::quote(text) + "\n";
        out += "}";
        return out;
    }
    if (lower == u"srt")
        return srtContent(cuesForNote(text, words)).toUtf8();
    if (lower == u"vtt")
        return vttContent(cuesForNote(text, words)).toUtf8();

    const QString formatted = paragraphs ? paragraphs(text) : text;
    if (lower == u"txt") {
        return (QStringLiteral("Бримвел — Транскрипция\nДата: ") + item.date + QStringLiteral("\nДлительность: ")
            + item.duration + QStringLiteral("\n\n") + formatted)
            .toUtf8();
    }
    if (lower == u"md") {
        return (QStringLiteral("# Транскрипция Бримвел\n**Дата:** ") + item.date
            + QStringLiteral("\n**Длительность:** ") + item.duration + QStringLiteral("\n\n---\n\n") + formatted)
            .toUtf8();
    }
    return formatted.toUtf8();
}

QList<SubtitleCue> NoteExporter::cuesForNote(const QString& text, const QList<TimedWord>& words)
{
    if (!words.isEmpty())
        return makeSubtitleCues(words);
    return makeSubtitleCuesFromText(text);
}

QList<SubtitleCue> NoteExporter::makeSubtitleCues(const QList<TimedWord>& words)
{
    QList<SubtitleCue> cues;
    QStringList pending;
    double cueStart = 0;
    double cueEnd = 0;

    const auto close = [&] {
        cues.append(SubtitleCue { cueStart, std::max(cueEnd, cueStart + 0.5), pending.join(u' ') });
        pending.clear();
    };

    for (const TimedWord& word : words) {
        if (pending.isEmpty())
            cueStart = word.start;
        pending.append(word.text);
        cueEnd = word.end > word.start + 0.2 ? word.end : word.start + 0.2;
        if (endsSentence(word.text) || pending.size() > 11 || word.end - cueStart >= 6.0)
            close();
    }
    if (!pending.isEmpty())
        close();
    return cues;
}

QStringList NoteExporter::splitIntoSentences(const QString& text)
{
    QStringList sentences;
    const std::vector<qsizetype> bounds = TextUnits::graphemeBounds(text);
    qsizetype pieceStart = 0;
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const qsizetype charStart = bounds[k];
        const qsizetype charEnd = bounds[k + 1];
        if (charEnd - charStart == 1 && isSentenceEnd(text.at(charStart))) {
            const QString piece = text.mid(pieceStart, charEnd - pieceStart).trimmed();
            if (!piece.isEmpty())
                sentences.append(piece);
            pieceStart = charEnd;
        }
    }
    const QString rest = text.mid(pieceStart).trimmed();
    if (!rest.isEmpty())
        sentences.append(rest);
    return sentences;
}

QList<SubtitleCue> NoteExporter::makeSubtitleCuesFromText(const QString& text)
{
    QList<SubtitleCue> cues;
    double t = 0;
    for (const QString& sentence : splitIntoSentences(text)) {
        const double duration = std::max(1.2, 0.4 * double(blankSeparatedWordCount(sentence)));
        cues.append(SubtitleCue { t, t + duration, sentence });
        t = t + duration + 0.05;
    }
    return cues;
}

QString NoteExporter::srtTime(double seconds)
{
    return clockText(seconds, ',');
}

QString NoteExporter::vttTime(double seconds)
{
    return clockText(seconds, '.');
}

QString NoteExporter::srtContent(const QList<SubtitleCue>& cues)
{
    QString out;
    out.reserve(cues.size() * 64);
    qsizetype number = 0;
    for (const SubtitleCue& cue : cues) {
        out.append(QString::number(++number));
        out.append(u'\n');
        appendCueTimes(out, cue, ',');
        out.append(cueTextForFile(cue.text));
        out.append(QStringLiteral("\n\n"));
    }
    return out;
}

QString NoteExporter::vttContent(const QList<SubtitleCue>& cues)
{
    QString out = QStringLiteral("WEBVTT\n\n");
    out.reserve(cues.size() * 64 + 8);
    for (const SubtitleCue& cue : cues) {
        appendCueTimes(out, cue, '.');
        out.append(cueTextForFile(cue.text));
        out.append(QStringLiteral("\n\n"));
    }
    return out;
}

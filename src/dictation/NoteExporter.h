#pragma once

#include "dictation/SubtitleCue.h"
#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The bytes of a note saved as a file: plain text, Markdown, CSV, JSON, SubRip and WebVTT. Pure
// functions of their arguments, so every format is checked without a save panel or the notes store.
class NoteExporter {
public:
    // Breaks a note's text into paragraphs (the engine passes TextFormatter::formatIntoParagraphs).
    using ParagraphFormatter = std::function<QString(const QString&)>;

    // "Заметка_" + the note's date with ":" turned into "-" + "." + the format as given. The date part is
    // kept a plain file name: "/" and "\\" become "-", dots never follow each other, control characters go.
    static QString proposedFileName(const TranscriptionItem& item, const QString& format);

    // True for the formats built from word timings ("srt", "vtt", in any letter case): only those
    // need the note's timing file.
    static bool usesTimings(const QString& format);

    // The file's bytes (UTF-8). `words` are the note's word timings, already normalised to seconds;
    // when empty, subtitles are timed from the text. The format name is compared in lower case; an
    // unknown name gives the formatted text alone.
    static QByteArray content(const TranscriptionItem& item, const QString& format, const QList<TimedWord>& words,
        const ParagraphFormatter& paragraphs);

    // A note's cues: from its words when there are any, else estimated from its text.
    static QList<SubtitleCue> cuesForNote(const QString& text, const QList<TimedWord>& words);
    // Cues from timed words: a cue closes at a sentence end, at 12 words or after 6 s.
    static QList<SubtitleCue> makeSubtitleCues(const QList<TimedWord>& words);
    // Pieces of a text ended by ".", "!", "?" or "…" (each mark ends a piece by itself), trimmed.
    static QStringList splitIntoSentences(const QString& text);
    // One cue per sentence, 0.4 s a word (at least 1.2 s), with 0.05 s between cues.
    static QList<SubtitleCue> makeSubtitleCuesFromText(const QString& text);

    // "HH:MM:SS,mmm" and "HH:MM:SS.mmm"; hours may take more than two digits.
    static QString srtTime(double seconds);
    static QString vttTime(double seconds);
    static QString srtContent(const QList<SubtitleCue>& cues);
    static QString vttContent(const QList<SubtitleCue>& cues);
};

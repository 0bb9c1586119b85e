/*
 * Checks NoteExporter from the outside: file names built from a note's date, subtitle cues made
 * from timed words or estimated from plain text, clock strings, and the finished bytes of the
 * export formats. Small helpers build the inputs and flatten a cue list into one string, so tables
 * can state expected cues as readable text. Most tests are pairs in which a slot ending in _data
 * fills a table and the slot of the same name runs once per row, fetching its columns by name. The
 * final test needs the ffmpeg program on the search path.
 */
#include "common/Json.h"
#include "dictation/NoteExporter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the text first and the times after it, the reverse of cue() below; both follow the member
// order of the struct they fill.
TimedWord w(const QString& text, double start, double end)
{
    return TimedWord { text, start, end };
}

SubtitleCue cue(double start, double end, const QString& text)
{
    return SubtitleCue { start, end, text };
}

// The cues' times to the millisecond, as a file writes them, so the table compares what a reader sees.
QString describe(const QList<SubtitleCue>& cues)
{
    // Going through srtTime rounds away floating-point noise: an end computed as 1.0 + 0.2 prints
    // as 00:00:01,200 whatever its last bits are.
    QStringList out;
    for (const SubtitleCue& c : cues)
        out << NoteExporter::srtTime(c.start) + u'|' + NoteExporter::srtTime(c.end) + u'|' + c.text;
    // There is no line feed after the last cue, and an empty list gives an empty string, which is
    // what the rows without cues expect.
    return out.join(u'\n');
}

// The text holds double quotes and a line break, so one note exercises CSV quoting and sentence
// splitting together. The full stop after the closing quote makes it two sentences; the colon does
// not end one.
TranscriptionItem sampleNote()
{
    TranscriptionItem item;
    item.id = QUuid::fromString(QStringLiteral("{6f1c2a7e-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    item.date = QStringLiteral("16.12.2025, 14:05");
    item.duration = QStringLiteral("3 мин");
    item.text = QStringLiteral("Он сказал: \"Да\".\nПотом ушёл");
    return item;
}

} // namespace

// Qt Test runs the private slots as tests and calls a _data slot before its partner. The class has
// no members, so no test depends on what another left behind.
class TstNoteExporter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void proposedFileName_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // A colon in the time becomes a hyphen, because some file systems do not allow it in a
        // name.
        QTest::newRow("txt") << "16.12.2025, 14:05"
                             << "txt" << QStringLiteral("Заметка_16.12.2025, 14-05.txt");
        QTest::newRow("srt") << "01.02.2025, 09:30"
                             << "srt" << QStringLiteral("Заметка_01.02.2025, 09-30.srt");
        QTest::newRow("capitals kept") << "01.02.2025, 09:30"
                                       << "SRT" << QStringLiteral("Заметка_01.02.2025, 09-30.SRT");
        QTest::newRow("every colon") << "1:2:3"
                                     << "md" << QStringLiteral("Заметка_1-2-3.md");
        // The date comes from the history file: it can never name another folder or break the name.
        QTest::newRow("climbing out") << "../../.config/x"
                                      << "txt" << QStringLiteral("Заметка_.-.-.config-x.txt");
        // A backslash counts as a separator just like a slash. Each one turns into a hyphen and a
        // run of dots shrinks to one, so a\..\b gives a-.-b.
        QTest::newRow("backslash") << "a\\..\\b"
                                   << "txt" << QStringLiteral("Заметка_a-.-b.txt");
        // Control characters, DEL, U+0085 and U+2028 vanish without a replacement, so the tab
        // leaves no blank between the comma and 14. The dot at the end does not double the one
        // before the extension.
        QTest::newRow("control and line-breaking characters")
            << QStringLiteral("16.12\n.2025,\t14:05\x01\x7f\u0085\u2028.") << "srt"
            << QStringLiteral("Заметка_16.12.2025,14-05.srt");
        // Nothing of the date survives here, and the name is still well formed: the prefix, then a
        // single dot and the extension.
        QTest::newRow("only dots") << "..."
                                   << "txt" << QStringLiteral("Заметка_.txt");
    }
    void proposedFileName()
    {
        QFETCH(QString, date);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Just the date is set; a name that drew on another member of the note would not match the
        // table.
        TranscriptionItem item;
        item.date = date;
        QCOMPARE(NoteExporter::proposedFileName(item, format), expected);
    }

    void proposedFileNameFitsTheFileSystem()
    {
        TranscriptionItem item;
        // Each pair is 2 + 4 = 6 bytes in UTF-8 and three UTF-16 units, so the date alone is 1200
        // bytes. The prefix takes 15 bytes and .json takes 5, which leaves 235 of 255 for the
        // date, or 39 whole pairs.
        item.date = QStringLiteral("ё😀").repeated(200);
        const QString name = NoteExporter::proposedFileName(item, QStringLiteral("json"));
        // The size is taken in UTF-8 bytes because common Linux file systems limit a name to 255
        // bytes, not characters.
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(name.startsWith(QStringLiteral("Заметка_ё😀")));
        QVERIFY(name.endsWith(QStringLiteral(".json")));
        // Removing the five characters of .json leaves the last unit of the cut date at the back.
        // A high surrogate there would mean the cut fell inside an emoji.
        QVERIFY(!name.chopped(5).back().isHighSurrogate()); // never half a character
    }

    void cuesFromWords_data()
    {
        QTest::addColumn<QList<TimedWord>>("words");
        QTest::addColumn<QString>("expected");

        // Traced: the first cue ends at 0.3 and is stretched to 0.5. The word at 1.0 has no
        // length, so it counts as ending at 1.2 and closes the second cue there. The last word
        // runs 3.1 to 3.2, and the cue minimum moves its end to 3.6.
        QTest::newRow("sentence ends close, short word lasts 0.2 s, cue at least 0.5 s")
            << QList<TimedWord> { w("Привет.", 0, 0.3), w("Как", 0.6, 0.9), w("дела?", 1.0, 1.0), w("Так…", 2, 3),
                   w("да!", 3.1, 3.2) }
            << "00:00:00,000|00:00:00,500|Привет.\n"
               "00:00:00,600|00:00:01,200|Как дела?\n"
               "00:00:02,000|00:00:03,000|Так…\n"
               "00:00:03,100|00:00:03,600|да!";

        // Words start every 0.4 s and last 0.3 s. The twelfth ends at 4.4 + 0.3 = 4.7, short of
        // the 6 s limit and without a sentence mark, so the word count alone closes the cue.
        QList<TimedWord> thirteen;
        for (int i = 0; i < 13; ++i)
            thirteen << w(QStringLiteral("с%1").arg(i + 1), i * 0.4, i * 0.4 + 0.3);
        QTest::newRow("twelve words close, the thirteenth starts the next cue")
            << thirteen
            << "00:00:00,000|00:00:04,700|с1 с2 с3 с4 с5 с6 с7 с8 с9 с10 с11 с12\n"
               "00:00:04,800|00:00:05,300|с13";

        // The limit is inclusive and measured from the cue's start to the word's end: 6.5 - 0.5 is
        // exactly 6. The next word lasts 0.4 s, so its cue is stretched from 7.0 to 7.1.
        QTest::newRow("6 s after the cue's start closes it")
            << QList<TimedWord> { w("раз", 0.5, 1), w("два", 1, 2), w("три", 2, 6.5), w("четыре", 6.6, 7) }
            << "00:00:00,500|00:00:06,500|раз два три\n"
               "00:00:06,600|00:00:07,100|четыре";

        // The second word ends 5.99 s after the start, so the third still joins, although the cue
        // then spans 6.3 s.
        QTest::newRow("just under 6 s stays open") << QList<TimedWord> { w("раз", 0.5, 1), w("два", 1, 6.49),
            w("три", 6.5, 6.8) } << "00:00:00,500|00:00:06,800|раз два три";

        // Both minimums apply to 1.0 to 1.05, and the larger one, 0.5 s for the cue, decides the
        // end.
        QTest::newRow("a single short word")
            << QList<TimedWord> { w("да", 1.0, 1.05) } << "00:00:01,000|00:00:01,500|да";

        // The empty word is not dropped: it gives the cue its start at 0 and leaves the leading
        // space when the words are joined. In 3.5 the point is not the last character, so it ends
        // nothing.
        QTest::newRow("an empty word and a mark inside a word do not close") << QList<TimedWord> { w("", 0, 0.1),
            w("3.5", 0.2, 0.4), w("метра", 0.5, 0.9) } << "00:00:00,000|00:00:00,900| 3.5 метра";

        // U+0301 combines with the full stop before it, so the word no longer ends in a plain mark
        // and the next word joins the cue.
        QTest::newRow("a mark with an accent on it is another character")
            << QList<TimedWord> { w(QStringLiteral("так.\u0301"), 0, 0.5), w("дальше", 0.6, 1) }
            << QStringLiteral("00:00:00,000|00:00:01,000|так.\u0301 дальше");

        QTest::newRow("no words") << QList<TimedWord> {} << "";
    }
    void cuesFromWords()
    {
        QFETCH(QList<TimedWord>, words);
        QFETCH(QString, expected);
        QCOMPARE(describe(NoteExporter::makeSubtitleCues(words)), expected);
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The mark stays with its sentence, and the blanks around a piece are trimmed, whether two
        // spaces or a line feed. Text left after the last mark is a piece too.
        QTest::newRow("marks and blanks")
            << QStringLiteral("Привет!  Как дела?\nХорошо") << QStringList { "Привет!", "Как дела?", "Хорошо" };
        // Marks are not grouped: a run such as three dots gives one piece for the word with its
        // first dot and one for each further dot.
        QTest::newRow("every mark ends a piece")
            << QStringLiteral("Раз... Два?!") << QStringList { "Раз.", ".", ".", "Два?", "!" };
        QTest::newRow("ellipsis character") << QStringLiteral("Ну… ладно") << QStringList { "Ну…", "ладно" };
        // A line break does not split a sentence, not even a blank line; just the outer blanks go.
        QTest::newRow("inner line breaks stay")
            << QStringLiteral(" Первый\n\nабзац. ") << QStringList { QStringLiteral("Первый\n\nабзац.") };
        QTest::newRow("accented mark is not an end")
            << QStringLiteral("a.\u0301 b") << QStringList { QStringLiteral("a.\u0301 b") };
        QTest::newRow("blank only") << QStringLiteral(" \n\t ") << QStringList {};
        QTest::newRow("empty") << QString() << QStringList {};
    }
    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(NoteExporter::splitIntoSentences(text), expected);
    }

    void cuesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Traced: two words would take 0.8 s, so the minimum of 1.2 s applies. The next cue starts
        // at 1.2 + 0.05 = 1.25, and its five words take 2.0 s, ending at 3.25.
        QTest::newRow("two sentences: the 1.2 s minimum, then 0.4 s a word after a 0.05 s gap")
            << QStringLiteral("Привет мир. Сегодня мы начнём новый проект.")
            << "00:00:00,000|00:00:01,200|Привет мир.\n"
               "00:00:01,250|00:00:03,250|Сегодня мы начнём новый проект.";
        // Tab and line feed do not count as blanks here, and the double space adds no empty word.
        // That makes four words, 1.6 s; splitting at all white space would make six and give 2.4
        // s.
        QTest::newRow("only blanks separate words")
            << QStringLiteral("раз\tдва  три\nчетыре пять шесть")
            << QStringLiteral("00:00:00,000|00:00:01,600|раз\tдва  три\nчетыре пять шесть");
        QTest::newRow("no sentence") << QStringLiteral("   ") << QString();
    }
    void cuesFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(NoteExporter::makeSubtitleCuesFromText(text)), expected);
    }

    void clockTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("srt");
        QTest::addColumn<QString>("vtt");
        QTest::newRow("zero") << 0.0 << "00:00:00,000"
                              << "00:00:00.000";
        QTest::newRow("rounded up") << 3723.4567 << "01:02:03,457"
                                    << "01:02:03.457";
        // Half a millisecond must become 1; rounding ties to even would give 0.
        QTest::newRow("half a millisecond rounds away from zero") << 0.0005 << "00:00:00,001"
                                                                  << "00:00:00.001";
        QTest::newRow("last millisecond of the hour") << 3599.999 << "00:59:59,999"
                                                      << "00:59:59.999";
        // The time has to be rounded to whole milliseconds before it is split into fields.
        // Splitting first would leave 59 minutes, 59 seconds and 1000 milliseconds.
        QTest::newRow("rounding carries into the hour") << 3599.9996 << "01:00:00,000"
                                                        << "01:00:00.000";
        // The hour field is at least two digits wide and grows as needed: 360000 s is 100 hours.
        QTest::newRow("hours beyond two digits") << 360000.25 << "100:00:00,250"
                                                 << "100:00:00.250";
        // Converting 1e300 to an integer is undefined in C++, so the value has to be limited
        // first. The expected text is 2,500,000,000 hours, which is 9e15 milliseconds.
        QTest::newRow("absurd time stays defined") << 1e300 << "2500000000:00:00,000"
                                                   << "2500000000:00:00.000";
    }
    void clockTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, srt);
        QFETCH(QString, vtt);
        QCOMPARE(NoteExporter::srtTime(seconds), srt);
        QCOMPARE(NoteExporter::vttTime(seconds), vtt);
    }

    void subtitleFiles()
    {
        // The times are the same in both formats, so the differences stand out: SRT numbers its
        // cues and puts a comma before the milliseconds, WebVTT has a header and a point.
        const QList<SubtitleCue> cues { cue(0, 1.2, "Привет мир."), cue(1.25, 3.25, "Сегодня «мы» начнём.") };
        QCOMPARE(NoteExporter::srtContent(cues),
            QStringLiteral("1\n00:00:00,000 --> 00:00:01,200\nПривет мир.\n\n"
                           "2\n00:00:01,250 --> 00:00:03,250\nСегодня «мы» начнём.\n\n"));
        QCOMPARE(NoteExporter::vttContent(cues),
            QStringLiteral("WEBVTT\n\n00:00:00.000 --> 00:00:01.200\nПривет мир.\n\n"
                           "00:00:01.250 --> 00:00:03.250\nСегодня «мы» начнём.\n\n"));
        // Without cues an SRT file is empty, while a WebVTT file still needs its header line.
        QCOMPARE(NoteExporter::srtContent({}), QString());
        QCOMPARE(NoteExporter::vttContent({}), QStringLiteral("WEBVTT\n\n"));
        // A blank line would end the cue early; single line breaks stay.
        QCOMPARE(NoteExporter::vttContent({ cue(0, 1, "Первый\r\n \nабзац\nи второй.") }),
            QStringLiteral("WEBVTT\n\n00:00:00.000 --> 00:00:01.000\nПервый\nабзац\nи второй.\n\n"));
    }

    // Text and Markdown carry the formatted text, the other formats the stored one.
    void contents_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("expected");
        // The angle brackets come from the formatter passed in contents(); they show which formats
        // run the text through it.
        QTest::newRow("txt") << "txt"
                             << QStringLiteral(
                                    "Бримвел — Транскрипция\nДата: 16.12.2025, 14:05\nДлительность: 3 мин\n\n"
                                    "<Он сказал: \"Да\".\nПотом ушёл>")
                                    .toUtf8();
        QTest::newRow("md") << "md"
                            << QStringLiteral(
                                   "# Транскрипция Бримвел\n**Дата:** 16.12.2025, 14:05\n**Длительность:** 3 мин\n\n"
                                   "---\n\n<Он сказал: \"Да\".\nПотом ушёл>")
                                   .toUtf8();
        // The byte order mark lets spreadsheet programs recognise UTF-8. The line break inside the
        // text stays, which CSV permits within quotes.
        QTest::newRow("csv: BOM, doubled quotes, no final line feed")
            << "csv"
            << QByteArray(QByteArray("\xEF\xBB\xBF")
                   + QStringLiteral("\"Дата\",\"Длительность\",\"Текст\"\n\"16.12.2025, 14:05\",\"3 мин\","
                                    "\"Он сказал: \"\"Да\"\".\nПотом ушёл\"")
                         .toUtf8());
        // The odd capitals show that the format is matched without regard to case. With no words
        // given, both sentences get the 1.2 s minimum, so the second runs from 1.25 to 2.45.
        QTest::newRow("srt from the text") << "SrT"
                                           << QStringLiteral("1\n00:00:00,000 --> 00:00:01,200\nОн сказал: \"Да\".\n\n"
                                                             "2\n00:00:01,250 --> 00:00:02,450\nПотом ушёл\n\n")
                                                  .toUtf8();
        QTest::newRow("unknown format: the formatted text alone")
            << "docx" << QStringLiteral("<Он сказал: \"Да\".\nПотом ушёл>").toUtf8();
    }
    void contents()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, expected);
        // The stated return type makes this a QString even where Qt's string builder turns + into
        // an expression that refers to its operands.
        const auto marked = [](const QString& text) -> QString { return u'<' + text + u'>'; };
        QCOMPARE(NoteExporter::content(sampleNote(), format, {}, marked), expected);
    }

    void jsonContent()
    {
        // No formatter is supplied, so the text in the JSON has to come from the note as stored.
        const QByteArray bytes = NoteExporter::content(sampleNote(), QStringLiteral("JSON"), {}, {});
        QVERIFY(bytes.startsWith("{\n  \""));
        QVERIFY(bytes.count('\n') >= 5); // one member per line
        const auto object = Json::parseObject(bytes);
        QVERIFY(object);
        // Exactly four members: optional ones the sample note leaves unset must not appear.
        QCOMPARE(object->size(), 4);
        QCOMPARE(Json::string(*object, "id"), QStringLiteral("6F1C2A7E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
        QCOMPARE(Json::string(*object, "date"), QStringLiteral("16.12.2025, 14:05"));
        QCOMPARE(Json::string(*object, "duration"), QStringLiteral("3 мин"));
        QCOMPARE(Json::string(*object, "text"), sampleNote().text);
    }

    void subtitlesPreferWords()
    {
        // These words differ from the note's text and start at 0.5, so the output shows that word
        // times win over the estimate from the text.
        const QList<TimedWord> words { w("Он", 0.5, 0.7), w("сказал.", 0.8, 1.4) };
        QCOMPARE(NoteExporter::content(sampleNote(), QStringLiteral("vtt"), words, {}),
            QByteArray("WEBVTT\n\n00:00:00.500 --> 00:00:01.400\n") + QStringLiteral("Он сказал.").toUtf8() + "\n\n");
    }

    // A real reader takes our subtitle files: ffmpeg reads each and writes it back as SubRip, which must
    // hold the same cues. Hour-long times, Cyrillic, quotes and a paragraph break inside a cue included.
    void ffmpegReadsSubtitles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<SubtitleCue>>("cues");
        // The first time of the third cue rounds up to a full hour, and the second cue's blank
        // line must be dropped by the writer, or the reader would end the cue there.
        QList<SubtitleCue> cues { cue(0, 1.2, QStringLiteral("Привет, \"мир\".")),
            cue(1.25, 3.25, QStringLiteral("Первый\n\nабзац и второй.")),
            cue(3599.9996, 3725.5, QStringLiteral("Через час — «ещё».")) };
        QTest::newRow("srt") << "srt" << cues;
        QTest::newRow("vtt") << "vtt" << cues;
    }
    void ffmpegReadsSubtitles()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<SubtitleCue>, cues);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("note.") + suffix);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((suffix == u"srt" ? NoteExporter::srtContent(cues) : NoteExporter::vttContent(cues)).toUtf8());
        // Closing flushes the buffered bytes; ffmpeg would otherwise find an incomplete file.
        file.close();

        QProcess ffmpeg;
        // With -nostdin ffmpeg does not read the terminal, and -v error keeps its usual banner out
        // of the error stream, so output there means a complaint. Standard output has no file
        // suffix to tell the format from, hence -f srt.
        ffmpeg.start(QStringLiteral("ffmpeg"), { "-nostdin", "-v", "error", "-i", path, "-f", "srt", "-" });
        // This is false both when the program cannot be started and when it runs longer than 30
        // seconds.
        QVERIFY(ffmpeg.waitForFinished(30000));
        const QByteArray errors = ffmpeg.readAllStandardError();
        QVERIFY2(errors.isEmpty(), errors.constData());
        QCOMPARE(ffmpeg.exitCode(), 0);
        // ffmpeg writes a line break inside a cue as CR LF.
        const QString readBack
            = QString::fromUtf8(ffmpeg.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Both rows compare with the SRT form, since ffmpeg converts the WebVTT input to it as
        // well.
        QCOMPARE(readBack, NoteExporter::srtContent(cues));
    }
};

QTEST_GUILESS_MAIN(TstNoteExporter)
#include "tst_note_exporter.moc"

/*
 * Exports a fixed note through AudioCapture and compares the resulting files, panel texts and log
 * lines with expected values. A test makes an engine with the replaced panel, may store word
 * timings under the note's id, sets the panel's answer and then reads back the file at that path.
 * The panel object serves all tests and its questions pile up, so the helpers look at the last
 * one. The note's id is the same throughout, so cleanup() deletes the audio folder to keep one
 * test's timings out of the next.
 */
#include "common/AppLogger.h"
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "support/AnsweringFilePanels.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The export as the main window runs it: the save panel (replaced here), the note's timing file, the
// text formatter and the written bytes, against golden files. BRIMVEL_WRITE_GOLDEN=1 rewrites them.
namespace {

// Everything is fixed, the id included, so the output can be compared byte by byte. The text holds
// quotes, a line break, a comma and a slash, which CSV and JSON have to escape or enclose and
// which a careless formatter would damage.
TranscriptionItem goldenNote()
{
    TranscriptionItem item;
    item.id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    item.date = QStringLiteral("16.12.2025, 14:05");
    item.duration = QStringLiteral("2 мин");
    item.text = QStringLiteral("Он сказал: \"Привет, мир!\" Потом ушёл. Вернулся к обеду.\n"
                               "Это «новая» строка, а в ней / косая черта. Пятое предложение… без конца");
    item.speedup = 12.5;
    item.isUnread = false;
    return item;
}

QList<TimedWord> goldenWords()
{
    // The closing words are not in goldenNote()'s text, so subtitles made from the timings can be
    // told from subtitles made from the text.
    const QStringList words
        = QStringLiteral("Он сказал: \"Привет, мир!\" Потом ушёл. Вернулся к обеду. Это «новая» строка, "
                         "а в ней / косая черта и ещё много слов подряд без точки")
              .split(u' ');
    QList<TimedWord> out;
    double t = 0.25;
    for (const QString& w : words) {
        // Words last 0.3 s and start 0.45 s apart, leaving gaps of 0.15 s: the first runs from
        // 0.25 to 0.55, the second from 0.70 to 1.00.
        out.append(TimedWord { w, t, t + 0.3 });
        t += 0.45;
    }
    return out;
}

} // namespace

class TstNoteExport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_out;
    // The save panel every engine here asks; it answers `saveAnswer`.
    AnsweringFilePanels m_panels;
    // A reference into m_panels, which therefore has to be declared first. An empty value means
    // that the user cancelled.
    std::optional<QString>& m_answer = m_panels.saveAnswer;
    QString panelTitle() const
    {
        // Gives an empty string if the panel was never asked, so a comparison fails with a
        // readable message instead of reading from an empty list.
        return m_panels.saveQuestions.isEmpty() ? QString() : m_panels.saveQuestions.last().title;
    }
    QString proposedName() const
    {
        return m_panels.saveQuestions.isEmpty() ? QString() : m_panels.saveQuestions.last().proposedName;
    }

    QString golden(const QString& name) const
    {
        return QString::fromLocal8Bit(qgetenv("BRIMVEL_TEST_FIXTURES")) + QStringLiteral("/export/") + name;
    }

    // Exports through the engine with the panel answering `path`; returns the written bytes.
    QByteArray exportNote(AudioCapture& engine, const TranscriptionItem& item, const QString& format)
    {
        m_answer = m_out.filePath(QStringLiteral("out.") + format);
        // Removes the previous output, so the bytes read below can only come from this export.
        QFile::remove(*m_answer);
        engine.exportTranscription(item, format);
        return TestFiles::read(*m_answer);
    }

    // Has ffmpeg parse the subtitles and write them out as SRT. Problems come back as text, so the
    // caller's comparison fails and shows the reason. Anything on the error stream counts as
    // failure, even with exit code 0, and a missing ffmpeg ends up in the "did not finish" branch.
    QByteArray ffmpegAsSrt(const QString& path)
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), { "-nostdin", "-v", "error", "-i", path, "-f", "srt", "-" });
        if (!ffmpeg.waitForFinished(30000))
            return "ffmpeg did not finish";
        const QByteArray errors = ffmpeg.readAllStandardError();
        if (ffmpeg.exitCode() != 0 || !errors.isEmpty())
            return "ffmpeg failed: " + errors;
        return ffmpeg.readAllStandardOutput().replace("\r\n", "\n");
    }

private Q_SLOTS:
    void cleanup() { QDir(Paths::audioDir()).removeRecursively(); }

    void goldenFiles_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* f : { "txt", "md", "csv", "json", "srt", "vtt" })
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void goldenFiles()
    {
        QFETCH(QString, format);
        AudioCapture engine({ .filePanels = &m_panels });
        const TranscriptionItem item = goldenNote();
        // Has to come before the export, which looks the timings up by the note's id.
        engine.saveTimingsForNote(item.id, goldenWords(), 120.0);

        const QByteArray bytes = exportNote(engine, item, format);
        QCOMPARE(panelTitle(), QStringLiteral("Сохранить транскрипцию"));
        // The colon in the note's time becomes a hyphen, as some file systems don't allow it in
        // names: 14:05 turns into 14-05.
        QCOMPARE(proposedName(), QStringLiteral("Заметка_16.12.2025, 14-05.") + format);
        const QString goldenPath = golden(QStringLiteral("note.") + format);
        if (qgetenv("BRIMVEL_WRITE_GOLDEN") == "1") {
            // The file is closed at the end of this block, so the comparison below reads the
            // complete new contents.
            QFile f(goldenPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(bytes, TestFiles::read(goldenPath));
        // The format name's case changes only the proposed name.
        QCOMPARE(exportNote(engine, item, format.toUpper()), bytes);
        QCOMPARE(proposedName(), QStringLiteral("Заметка_16.12.2025, 14-05.") + format.toUpper());
        // Both formats are compared with the same SRT file, so VTT has to carry the same cues and
        // times.
        if (format == u"srt" || format == u"vtt")
            QCOMPARE(ffmpegAsSrt(*m_answer), TestFiles::read(golden(QStringLiteral("note.srt"))));
    }

    // Where the subtitles' times come from: the timing file in seconds or milliseconds, else the text.
    void subtitleSources_data()
    {
        QTest::addColumn<QByteArray>("timingFile");
        QTest::addColumn<QString>("expected");
        // Times made up from the text: two words get 1.2 s, five words get 2 s, and the second cue
        // starts 50 ms after the first ends.
        const QString fromText = QStringLiteral("1\n00:00:00,000 --> 00:00:01,200\nДва слова.\n\n"
                                                "2\n00:00:01,250 --> 00:00:03,250\nА тут их целых пять.\n\n");
        QTest::newRow("seconds") << QByteArray(R"({"words":[{"text":"Раз.","start":1.5,"end":2}],"duration":3})")
                                 << QStringLiteral("1\n00:00:01,500 --> 00:00:02,000\nРаз.\n\n");
        // The same fields hold milliseconds here; the end of 2000.5 is rounded up to 2,001.
        QTest::newRow("milliseconds") << QByteArray(
            R"({"words":[{"text":"Раз","start":1500,"end":2000.5}],"duration":3})")
                                      << QStringLiteral("1\n00:00:01,500 --> 00:00:02,001\nРаз\n\n");
        QTest::newRow("no file") << QByteArray() << fromText;
        QTest::newRow("no words") << QByteArray(R"({"words":[],"duration":3})") << fromText;
        // A start given as a string spoils the whole file, and the times are taken from the text.
        QTest::newRow("corrupt") << QByteArray(R"({"words":[{"text":"Раз","start":"1"}],"duration":3})") << fromText;
    }
    void subtitleSources()
    {
        QFETCH(QByteArray, timingFile);
        QFETCH(QString, expected);
        AudioCapture engine({ .filePanels = &m_panels });
        TranscriptionItem item = goldenNote();
        item.text = QStringLiteral("Два слова. А тут их целых пять.");
        if (!timingFile.isEmpty()) {
            // cleanup() removes this folder after each row, so it has to be made again before the
            // file can be opened.
            QVERIFY(Paths::ensurePrivateDir(Paths::audioDir()));
            QFile f(*engine.timingsFileURL(item.id));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(timingFile);
        }
        QCOMPARE(QString::fromUtf8(exportNote(engine, item, QStringLiteral("srt"))), expected);
    }

    void emptyNoteWithoutTimings()
    {
        AudioCapture engine({ .filePanels = &m_panels });
        TranscriptionItem item = goldenNote();
        item.text = NoteText();
        // A note without text still produces a file: empty for SRT, the bare header for VTT.
        QCOMPARE(exportNote(engine, item, QStringLiteral("srt")), QByteArray());
        QVERIFY(QFile::exists(*m_answer));
        QCOMPARE(exportNote(engine, item, QStringLiteral("vtt")), QByteArray("WEBVTT\n\n"));
    }

    void cancelledOrNoPanelWritesNothing()
    {
        AudioCapture engine({ .filePanels = &m_panels });
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("keep.txt"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();

        m_answer.reset();
        engine.exportTranscription(goldenNote(), QStringLiteral("txt"));
        QCOMPARE(proposedName(), QStringLiteral("Заметка_16.12.2025, 14-05.txt"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { "keep.txt" });

        // An engine without panels has nobody to ask for a path, so the export has to end quietly.
        AudioCapture withoutPanels;
        withoutPanels.exportTranscription(goldenNote(), QStringLiteral("txt"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { "keep.txt" });
        QCOMPARE(TestFiles::read(existing), QByteArray("kept"));

        // An existing file chosen in the panel is replaced.
        m_answer = existing;
        // An unknown format is not refused: the file still begins with the note's text.
        engine.exportTranscription(goldenNote(), QStringLiteral("unknown"));
        QVERIFY(TestFiles::read(existing).startsWith("Он сказал"));
    }

    void writeFailureIsLogged()
    {
        AudioCapture engine({ .filePanels = &m_panels });
        m_answer = m_out.filePath(QStringLiteral("missing-folder/out.txt"));
        engine.exportTranscription(goldenNote(), QStringLiteral("txt"));
        QVERIFY(!QFile::exists(*m_answer));
        // Both steps are needed, in this order: the logger finishes its writes, then the posted
        // events bring the entry into the list read below.
        AppLogger::shared().waitForWrites();
        QCoreApplication::sendPostedEvents();
        const QList<LogEntry> entries = AppLogger::shared().entries();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first().level, LogLevel::Warn);
        QCOMPARE(entries.first().source, QStringLiteral("Export"));
        QVERIFY(entries.first().details.value_or(QString()).contains(QStringLiteral("missing-folder")));
    }
};

// Needs no window system, since the save panel is replaced by an object that just answers.
QTEST_GUILESS_MAIN(TstNoteExport)
#include "tst_note_export.moc"

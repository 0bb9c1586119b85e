/*
 * Checks how AudioCapture keeps a note's files: the audio copy and the word timings that lie
 * beside it, both named after the note's id. The tests save, replace, look up and delete files in
 * the application's data folder and then inspect that folder and the shared log. Since the log
 * belongs to the whole process, tests compare its length before and after a call instead of
 * expecting fixed counts. A cleanup step removes the audio folder after each test, so the next one
 * starts without it.
 */
#include "common/AppLogger.h"
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the log entries that report saved timings. The tests rely on the log listing the newest
// entry first.
QList<LogEntry> timingLogEntries()
{
    // The wait comes first, so that events posted before it returns are delivered by the next line
    // and the list read afterwards is current.
    AppLogger::shared().waitForWrites();
    QCoreApplication::sendPostedEvents();
    QList<LogEntry> out;
    for (const LogEntry& e : AppLogger::shared().entries()) {
        if (e.message == QStringLiteral("Тайминги слов сохранены"))
            out.append(e);
    }
    return out;
}

} // namespace

class TstNoteFiles : public QObject {
    Q_OBJECT
private:
    // Holds the source recordings, apart from the data folder that cleanup() empties, and is
    // deleted with the test object.
    QTemporaryDir m_source;
    QString m_wav;

private Q_SLOTS:
    void initTestCase()
    {
        m_wav = m_source.filePath(QStringLiteral("take.wav"));
        // The content is not real audio; saving is checked as a plain copy of bytes.
        TestFiles::write(m_wav, "RIFF-first");
    }

    // Qt Test calls this after each test function and after each row of a table, even when the
    // test failed.
    void cleanup()
    {
        QDir(Paths::audioDir()).removeRecursively();
        // One test puts a plain file where the folder belongs. Removing a folder does not cover
        // that case, and a leftover file would make later saves fail.
        QFile::remove(Paths::dataFile(QStringLiteral("Audio")));
    }

    void filesAreNamedByTheUpperCaseId()
    {
        AudioCapture engine;
        // The id is given in lower case and the expected names are in capitals, which matters
        // where file names are case-sensitive.
        const QUuid id = QUuid::fromString(QStringLiteral("6f1c2b1e-3a4d-4e5f-8a9b-0c1d2e3f4a5b"));
        const QString dir = Paths::dataDir() + QStringLiteral("/Audio/");
        QCOMPARE(engine.audioFileURL(id),
            std::optional<QString>(dir + QStringLiteral("6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B.wav")));
        QCOMPARE(engine.timingsFileURL(id),
            std::optional<QString>(dir + QStringLiteral("6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B.segments.json")));
        QVERIFY(!QFile::exists(dir)); // asking for a location creates nothing
    }

    void saveReplaceFindAndDelete()
    {
        AudioCapture engine;
        const QUuid id = QUuid::createUuid();
        QVERIFY(!engine.hasAudioFile(id));
        engine.saveAudioForNote(id, m_wav);
        QVERIFY(engine.hasAudioFile(id));
        QVERIFY(QFile::exists(m_wav)); // the source stays
        // Saving audio alone must not create a timings file.
        QVERIFY(!QFile::exists(*engine.timingsFileURL(id)));

        const QString second = m_source.filePath(QStringLiteral("second.wav"));
        TestFiles::write(second, "RIFF-second");
        engine.saveAudioForNote(id, second);
        // QFile::copy refuses to overwrite, so a save that merely copied would still leave the
        // first content here.
        QCOMPARE(TestFiles::read(*engine.audioFileURL(id)), QByteArray("RIFF-second"));

        TranscriptionItem item;
        item.id = id;
        QVERIFY(engine.hasAudioFile(item));

        // Only the audio file: deleting does not trip over the missing timings.
        engine.deleteAudioFile(id);
        QVERIFY(!engine.hasAudioFile(id));
        // Now neither file exists, and deleting again must pass quietly.
        engine.deleteAudioFile(id);
    }

    void timingsAreWrittenAndLogged()
    {
        AudioCapture engine;
        const QUuid id = QUuid::createUuid();
        engine.saveAudioForNote(id, m_wav);
        const QList<TimedWord> words { { QStringLiteral("Раз"), 0.1, 0.4 }, { QStringLiteral("два"), 0.5, 0.95 } };
        const int before = timingLogEntries().size();
        // 3.25 has an exact binary form, so rounding it to one decimal is a true tie.
        engine.saveTimingsForNote(id, words, 3.25);
        const auto payload = timingFilePayloadFromJson(TestFiles::read(*engine.timingsFileURL(id)));
        QVERIFY(payload);
        QCOMPARE(payload->words, words);
        QCOMPARE(payload->duration, 3.25);
        const QList<LogEntry> logged = timingLogEntries();
        QCOMPARE(logged.size(), before + 1);
        QCOMPARE(logged.first().source, QStringLiteral("Recognition"));
        QCOMPARE(logged.first().level, LogLevel::Info);
        // "%.1f" in the C locale, ties to even, whatever the process locale says.
        QCOMPARE(logged.first().details, std::optional<QString>(QStringLiteral("2 слов, длительность 3.2 с")));

        engine.deleteAudioFile(id);
        QVERIFY(!QFile::exists(*engine.audioFileURL(id)));
        QVERIFY(!QFile::exists(*engine.timingsFileURL(id)));
    }

    void failedTimingWriteLogsNothing()
    {
        AudioCapture engine;
        // A plain file where the folder should be: neither file can be written.
        TestFiles::write(Paths::dataFile(QStringLiteral("Audio")), "in the way");
        const QUuid id = QUuid::createUuid();
        // Counted before both calls, so a success message from the timings call would show up as a
        // difference.
        const int before = timingLogEntries().size();
        engine.saveAudioForNote(id, m_wav);
        engine.saveTimingsForNote(id, { { QStringLiteral("a"), 0, 1 } }, 1);
        QCOMPARE(timingLogEntries().size(), before);
        QVERIFY(!engine.hasAudioFile(id));
    }

    // The format has no way to say "no time": a timing file that would hold 0 in its place is not written,
    // and one the note already has stays as it was.
    void nonFiniteTimesStopTheWrite_data()
    {
        // Each row spoils a single value, so start, end and duration are each shown to be checked.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("duration");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("start NaN") << nan << 1.0 << 2.0;
        QTest::newRow("end infinite") << 0.5 << inf << 2.0;
        QTest::newRow("duration -infinite") << 0.5 << 1.0 << -inf;
    }
    void nonFiniteTimesStopTheWrite()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, duration);
        AudioCapture engine;
        const QUuid id = QUuid::createUuid();
        // A valid file is written first; without it the test could not show that a refused write
        // leaves the earlier content alone.
        engine.saveTimingsForNote(id, { { QStringLiteral("раз"), 0.1, 0.4 } }, 2.0);
        const QByteArray before = TestFiles::read(*engine.timingsFileURL(id));
        const int logged = timingLogEntries().size();
        // The first word is valid and the second carries the row's times, so looking at the first
        // word is not enough.
        engine.saveTimingsForNote(
            id, { { QStringLiteral("раз"), 0.1, 0.4 }, { QStringLiteral("два"), start, end } }, duration);
        QCOMPARE(TestFiles::read(*engine.timingsFileURL(id)), before);
        QCOMPARE(timingLogEntries().size(), logged);
        // This reads the log directly and relies on the timingLogEntries() call just above having
        // brought it up to date.
        const QList<LogEntry> entries = AppLogger::shared().entries();
        QCOMPARE(entries.first().message, QStringLiteral("Тайминги слов не сохранены"));
        QCOMPARE(entries.first().level, LogLevel::Warn);
    }

    // The rows fit a limit of 100 times the duration. For 10 s that is 1000: an end of 1000 is
    // still taken as seconds, 1000.5 as milliseconds. A duration of 0 makes the limit 0, so even
    // 0.2 is divided.
    void normalizedWords_data()
    {
        QTest::addColumn<double>("lastEnd");
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("divided");
        QTest::newRow("seconds at the limit") << 1000.0 << 10.0 << false;
        QTest::newRow("milliseconds just over") << 1000.5 << 10.0 << true;
        QTest::newRow("plain seconds") << 9.5 << 10.0 << false;
        QTest::newRow("zero duration") << 0.2 << 0.0 << true;
    }
    void normalizedWords()
    {
        QFETCH(double, lastEnd);
        QFETCH(double, duration);
        QFETCH(bool, divided);
        const QList<TimedWord> words { { QStringLiteral("a"), 100, 400 }, { QStringLiteral("b"), 500, lastEnd } };
        const QList<TimedWord> out = AudioCapture::normalizedWords(words, duration);
        // Times are divided for the whole list or not at all; 100 and 400 become 0.1 and 0.4 along
        // with the last end.
        if (divided)
            QCOMPARE(out,
                (QList<TimedWord> { { QStringLiteral("a"), 0.1, 0.4 }, { QStringLiteral("b"), 0.5, lastEnd / 1000 } }));
        else
            QCOMPARE(out, words);
        // With no words there is no last end to look at, and the zero duration must not matter.
        QVERIFY(AudioCapture::normalizedWords({}, 0).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstNoteFiles)
#include "tst_note_files.moc"

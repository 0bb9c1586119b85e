/*
 * Runs AudioCapture's import over generated sample files and checks which files it takes, in what
 * order, and when it refuses. initTestCase makes the samples once. watchQueue then installs a hook
 * on RecordingTranscriber that converts each file it is handed and adds a Seen to m_seen. A test
 * starts an import, spins the event loop until isProcessingFile() is false, and only then reads
 * m_seen under m_mutex. Two tests go without that hook: one destroys the engine in the middle of a
 * conversion, the other runs the engine with its own transcription and looks at the finished
 * notes.
 */
#include "MediaSamples.h"
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "dictation/ImportQueue.h"
#include "dictation/MediaConverter.h"
#include "dictation/MediaFileTypes.h"
#include "dictation/NotesStore.h"
#include "dictation/WavFile.h"
#include "support/AnsweringFilePanels.h"
#include "support/AudioCaptureTestAccess.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingTranscriber.h"

#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>

// The import queue with the chunked transcription replaced by a stand-in that converts the file the
// same way (into the working file) and records what it saw.
class TestMediaImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test doesn't run a slot ending in _data as a test of its own; it fills the table that
    // mediaCheck is then run over, once per row.
    void mediaCheck_data();
    void mediaCheck();
    void openPanelFilter();
    void queueTakesMediaInOrder();
    void busyRefusesASecondImport();
    void openPanel();
    void engineGoneEndsTheConversion();
    // Leaves BRIMVEL_RESOURCES_DIR and BRIMVEL_SERVER_URL set for the whole process, so a test
    // declared after it would run with them too.
    void realRoadMakesNotesInOrder();

private:
    // What the hook saw of one file. seconds stays 0 when the conversion failed or the working WAV
    // could not be opened, so a duration check fails in those cases as well.
    struct Seen {
        QString file;
        bool converted = false;
        double seconds = 0;
    };
    void watchQueue(RecordingTranscriber& transcriber, QSemaphore* gate = nullptr);

    // Empty until initTestCase, and the tests use it without checking. That holds because Qt Test
    // skips the test functions when initTestCase fails.
    std::unique_ptr<MediaSamples> m_samples;
    // Guards m_seen, which the hook fills while the test's own thread may be running.
    QMutex m_mutex;
    QList<Seen> m_seen;
};

void TestMediaImport::initTestCase()
{
    m_samples = std::make_unique<MediaSamples>();
    QVERIFY(m_samples->isReady());
    // The copies keep the content and change only the name, so a row in mediaCheck can tell
    // recognition by extension from recognition by content. QFile::copy fails if the target
    // exists, so each name can be made just once per sample folder.
    QVERIFY(QFile::copy(m_samples->path(QStringLiteral("tone.mp3")), m_samples->path(QStringLiteral("LOUD.MP3"))));
    QVERIFY(QFile::copy(m_samples->path(QStringLiteral("tone.mp3")), m_samples->path(QStringLiteral("mp3-no-ext"))));
    QVERIFY(
        QFile::copy(m_samples->path(QStringLiteral("stereo44.wav")), m_samples->path(QStringLiteral("wav-no-ext"))));
    QVERIFY(m_samples->writeText(QStringLiteral("notes.txt"), "plain words\n"));
    QVERIFY(m_samples->writeText(QStringLiteral("text-no-ext"), "plain words\n"));
    QVERIFY(QDir().mkpath(m_samples->path(QStringLiteral("folder"))));
}

// The rows fix the order of the rules. A known extension decides on its own, in either case, even
// for a text file named .mp3; without an extension the content decides; folders, missing files and
// URLs that are not local files are refused.
void TestMediaImport::mediaCheck_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("media");
    auto local = [this](const char* name) { return QUrl::fromLocalFile(m_samples->path(QLatin1String(name))); };
    QTest::newRow("upper-case extension") << local("LOUD.MP3") << true;
    QTest::newRow("video by extension") << local("movie.mp4") << true;
    QTest::newRow("mp3 by content") << local("mp3-no-ext") << true;
    QTest::newRow("wav by content") << local("wav-no-ext") << true;
    QTest::newRow("text named .mp3 (by extension)") << local("notes.mp3") << true;
    QTest::newRow("text file") << local("notes.txt") << false;
    QTest::newRow("text without extension") << local("text-no-ext") << false;
    QTest::newRow("folder") << local("folder") << false;
    QTest::newRow("missing, no extension") << local("nothing-here") << false;
    QTest::newRow("remote") << QUrl(QStringLiteral("https://example.com/talk.mp3")) << false;
    // The text ends in .mp3, so a check of the ending alone would accept it. QUrl reads "concat"
    // as the scheme, which makes this no local file; ffmpeg would take the same text as a list of
    // inputs to join.
    QTest::newRow("ffmpeg protocol") << QUrl(QStringLiteral("concat:/etc/passwd|a.mp3")) << false;
}

void TestMediaImport::mediaCheck()
{
    QFETCH(QUrl, url);
    QFETCH(bool, media);
    QCOMPARE(MediaFileTypes::isMediaUrl(url), media);
}

void TestMediaImport::openPanelFilter()
{
    // The filter is a single string with spaces between the patterns, the form Qt expects inside
    // the brackets of a name filter.
    const QStringList patterns = MediaFileTypes::openPanelNameFilter().split(QLatin1Char(' '));
    for (const char* p : { "*.mp3", "*.m4a", "*.wav", "*.flac", "*.ogg", "*.opus", "*.mp4", "*.webm", "*.mkv" })
        QVERIFY2(patterns.contains(QLatin1String(p)), p);
    QVERIFY(!patterns.contains(QStringLiteral("*.txt")));
    // The same order on every run, each pattern once.
    QStringList sorted = patterns;
    // Sorting and dropping repeats must change nothing. "*.mp4 *.mp3" would come out swapped and
    // "*.mp3 *.mp3" one entry shorter, and either would fail the comparison.
    sorted.sort();
    sorted.removeDuplicates();
    QCOMPARE(patterns, sorted);
}

// Replaces the transcriber's import hook. With a gate, each file waits for one permit before it is
// converted, which lets a test hold the engine busy as long as it needs. The gate is kept as a
// plain pointer, so it must live until the imports are over. m_seen is cleared without the lock,
// so call this before an import starts.
void TestMediaImport::watchQueue(RecordingTranscriber& transcriber, QSemaphore* gate)
{
    m_seen.clear();
    transcriber.onImport = [this, gate](const QString& file, std::function<void()> completion) {
        if (gate)
            gate->acquire();
        // The same path serves every file, so the duration has to be read before completion() lets
        // the queue go on: the next conversion writes over this WAV.
        const QString working = Paths::tempFile(QStringLiteral("temp_file_full.wav"));
        Seen seen { file };
        seen.converted = MediaConverter::convertToWorkingWav(file, working) == Conversion::Converted;
        WavReader r;
        if (seen.converted && r.open(working))
            seen.seconds = r.durationSeconds();
        {
            QMutexLocker lock(&m_mutex);
            m_seen << seen;
        }
        // Called whether or not the conversion worked, since the engine stays busy until it hears
        // back. The lock is already released here: m_mutex is not recursive, and a completion that
        // led straight into the next file's hook would block on it.
        completion();
    };
}

void TestMediaImport::queueTakesMediaInOrder()
{
    RecordingFeedback feedback;
    RecordingTranscriber transcriber;
    AudioCapture engine({ .feedback = &feedback, .transcriber = &transcriber });
    watchQueue(transcriber);
    // Attached before the import so that the change to busy, made inside importFiles itself, is
    // counted too.
    QSignalSpy busy(&engine, &AudioCapture::isProcessingFileChanged);
    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("tone.mp3"))),
        QUrl::fromLocalFile(m_samples->path(QStringLiteral("notes.txt"))),
        QUrl::fromLocalFile(m_samples->path(QStringLiteral("movie.mp4"))),
        QUrl(QStringLiteral("https://example.com/talk.mp3")) });
    // Busy before anything was queued: nothing else may start a transcription now.
    QVERIFY(engine.isProcessingFile());
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isProcessingFile(), 30000);

    // Held until the test returns. The second import below queues nothing, so no hook will be
    // waiting for the mutex.
    QMutexLocker lock(&m_mutex);
    QCOMPARE(m_seen.size(), 2);
    QCOMPARE(m_seen[0].file, m_samples->path(QStringLiteral("tone.mp3")));
    QCOMPARE(m_seen[1].file, m_samples->path(QStringLiteral("movie.mp4")));
    for (const Seen& s : std::as_const(m_seen)) {
        QVERIFY(s.converted);
        // The samples last 3 seconds, and lossy formats may add a little padding. 3.05 passes,
        // being 0.05 off; 2.8 fails at 0.2 off, and so does the 0 of an unread file.
        QVERIFY2(std::abs(s.seconds - 3.0) < 0.15, qPrintable(QString::number(s.seconds)));
    }
    // true at the start, again as each file starts, false once at the end.
    QVERIFY(busy.size() >= 2);
    QCOMPARE(engine.isProcessingFile(), false);
    // The files that are not media are named in the log; the ones that are were imported, so no warning.
    QVERIFY(!feedback.capsuleCalls.join(QLatin1Char('|')).contains(QStringLiteral("showWarning")));
    // Looks for the log line saying that the file format is not supported. The details must be the
    // bare file name, such as notes.txt, not its full path.
    const auto skipped = [&feedback](const QString& name) {
        const auto& lines = feedback.reports.lines;
        return std::any_of(lines.begin(), lines.end(), [&](const RecordingReporter::Line& l) {
            return l.message == QStringLiteral("Формат файла не поддерживается") && l.details == name;
        });
    };
    QVERIFY(skipped(QStringLiteral("notes.txt")));

    // Nothing but non-media: nothing is queued, and the capsule says why.
    busy.clear();
    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("notes.txt"))) });
    QVERIFY(!engine.isProcessingFile());
    // The spy was cleared just before, so 0 means busy was not even switched on and off again for
    // a moment.
    QCOMPARE(busy.size(), 0);
    QTRY_COMPARE(feedback.warning, QStringLiteral("unsupportedFile"));
    QCOMPARE(feedback.hideAfter, std::optional<double>(3.5));
}

// The gate starts with no permits, so the first file's hook stops in acquire() and the engine is
// still busy when the second import and the panel request arrive. panels.mediaFilters gets an
// entry for each panel request, so a size of 0 shows that the refusal came before the user was
// asked for files.
void TestMediaImport::busyRefusesASecondImport()
{
    AnsweringFilePanels panels;
    RecordingTranscriber transcriber;
    AudioCapture engine({ .filePanels = &panels, .transcriber = &transcriber });
    engine.setSoundEnabled(false);
    QSemaphore gate;
    watchQueue(transcriber, &gate);

    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("tone.mp3"))) });
    QVERIFY(engine.isProcessingFile());
    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("movie.mp4"))) });
    engine.importAndTranscribeFile();
    QCOMPARE(panels.mediaFilters.size(), 0);
    // One permit would do for the one accepted file. The spare ones let a wrongly accepted
    // movie.mp4 run through as well, so it would show up as a second entry in m_seen and not as a
    // timeout.
    gate.release(10);
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isProcessingFile(), 30000);
    {
        QMutexLocker lock(&m_mutex);
        QCOMPARE(m_seen.size(), 1);
        QCOMPARE(m_seen[0].file, m_samples->path(QStringLiteral("tone.mp3")));
    }

    // A running recording refuses the import the same way, before any panel is shown.
    AudioCaptureTestAccess::setIsRecording(engine, true);
    engine.importAndTranscribeFile();
    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("tone.mp3"))) });
    QCOMPARE(panels.mediaFilters.size(), 0);
    QVERIFY(!engine.isProcessingFile());
    AudioCaptureTestAccess::setIsRecording(engine, false);
}

void TestMediaImport::openPanel()
{
    AnsweringFilePanels panels;
    RecordingTranscriber transcriber;
    AudioCapture engine({ .filePanels = &panels, .transcriber = &transcriber });
    watchQueue(transcriber);

    // Cancelled: nothing happens.
    engine.importAndTranscribeFile();
    QCOMPARE(panels.mediaFilters, QStringList { MediaFileTypes::openPanelNameFilter() });
    QVERIFY(!engine.isProcessingFile());

    panels.mediaAnswer = { QUrl::fromLocalFile(m_samples->path(QStringLiteral("tone.ogg"))),
        QUrl::fromLocalFile(m_samples->path(QStringLiteral("stereo44.wav"))) };
    engine.importAndTranscribeFile();
    QVERIFY(engine.isProcessingFile());
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isProcessingFile(), 30000);
    QMutexLocker lock(&m_mutex);
    QCOMPARE(m_seen.size(), 2);
    QCOMPARE(m_seen[0].file, m_samples->path(QStringLiteral("tone.ogg")));
    QCOMPARE(m_seen[1].file, m_samples->path(QStringLiteral("stereo44.wav")));
}

void TestMediaImport::engineGoneEndsTheConversion()
{
    // An ffmpeg that would take a minute, on a file the media framework cannot read.
    const QString script = m_samples->path(QStringLiteral("ffmpeg-slow"));
    const QString pidFile = m_samples->path(QStringLiteral("ffmpeg.pid"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // $$ is the shell's own process id, and exec turns that same process into sleep. The id in
        // the file is therefore the one that lasts the minute; without exec, sleep would be a
        // separate child with another id.
        f.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 60\n");
        // Puts the buffered text on disk and lets go of the file before it is run; Linux can
        // refuse to execute a file that is still open for writing.
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // The .wav name gets the file past the media check by extension, while its NIST content sends
    // the converter on to the ffmpeg candidate. sox needs "-t nist", or it would pick the format
    // from the extension and write an ordinary WAV.
    const QString nist = m_samples->path(QStringLiteral("nist-content.wav"));
    QVERIFY(MediaSamples::run(QStringLiteral("sox"),
        { QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("nist"), nist, QStringLiteral("synth"),
            QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440") }));

    RecordingTranscriber transcriber;
    auto engine = std::make_unique<AudioCapture>(EngineLinks { .transcriber = &transcriber });
    // -1 while the hook has not finished, 0 when the conversion ended without a result, 1 when it
    // converted. Atomic because the hook and the test run on different threads.
    std::atomic<int> result { -1 };
    // Fetched while the engine is alive and captured by value, so the hook has no need to reach
    // into an engine that is being destroyed.
    auto cancel = engine->imports().cancel();
    transcriber.onImport = [&, cancel, script](const QString& file, std::function<void()> completion) {
        MediaConverter c(cancel);
        c.setFFmpegCandidates({ script });
        c.setLogSink([](const QString&, const QString&, const QString&) {});
        result
            = c.convert(file, Paths::tempFile(QStringLiteral("temp_file_full.wav"))) == Conversion::Converted ? 1 : 0;
        completion();
    };
    engine->importFiles({ QUrl::fromLocalFile(nist) });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 20000);
    // The shell creates the file before echo has written to it, so the file can exist and still be
    // empty. An empty or unreadable file gives 0, and the wait below goes on until a real id is
    // there.
    auto readPid = [&pidFile] {
        QFile f(pidFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    };
    QTRY_VERIFY(readPid() > 0);
    const qint64 pid = readPid();
    // kill() takes 0 as the caller's own process group, which would make the last check
    // meaningless. Signal 0 sends nothing and only asks whether the process exists; an ended child
    // that nobody has reaped still counts as existing.
    QVERIFY(pid > 0);

    // Without the cancel this would wait for the child's minute and hit the test's time limit.
    engine.reset();
    // Read without waiting: destroying the engine must not return before the hook has stored its
    // result. A -1 here would mean the conversion was still running.
    QCOMPARE(result.load(), 0);
    // The child was ended, not left behind.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
}

void TestMediaImport::realRoadMakesNotesInOrder()
{
    // The whole road: conversion, the chunked transcription with the stand-in speech tool, the notes.
    QTemporaryDir replies;
    QVERIFY(replies.isValid());
    {
        QFile f(replies.filePath(QStringLiteral("default.out")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("text: Проверка связи.\n");
    }
    // Set before the engine is created, so that the engine and the processes it starts find these
    // values from the beginning.
    qputenv("BRIMVEL_RESOURCES_DIR",
        (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
    qputenv("BRIMVEL_STANDIN_REPLIES", replies.path().toLocal8Bit());
    qputenv("BRIMVEL_SERVER_URL", "http://127.0.0.1:9");
    // Both notes get the same text from the single default reply, so only the length tells them
    // apart: 5 seconds here against 3 for tone.mp3.
    const QString five = m_samples->path(QStringLiteral("five.ogg"));
    QVERIFY(MediaSamples::run(QStringLiteral("sox"),
        { QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
            QStringLiteral("2"), five, QStringLiteral("synth"), QStringLiteral("5"), QStringLiteral("sine"),
            QStringLiteral("440") }));

    AudioCapture engine;
    // Stored notes must be in before the count is taken; if they arrived later, they would be
    // counted as imported ones.
    engine.notes().waitForLoad();
    engine.setSoundEnabled(false);
    engine.setAnalyticsEnabled(false);
    engine.setCopyTranscriptionEnabled(false);
    const qsizetype before = engine.history().size();
    engine.importFiles({ QUrl::fromLocalFile(m_samples->path(QStringLiteral("tone.mp3"))),
        QUrl::fromLocalFile(m_samples->path(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(five) });
    QVERIFY(engine.isProcessingFile());
    QTRY_VERIFY_WITH_TIMEOUT(!engine.isProcessingFile(), 60000);

    // Newest first: the second file's note on top.
    QCOMPARE(engine.history().size(), before + 2);
    const TranscriptionItem last = engine.history().at(0);
    const TranscriptionItem first = engine.history().at(1);
    QCOMPARE(last.duration, QStringLiteral("5 сек"));
    QCOMPARE(first.duration, QStringLiteral("3 сек"));
    // five.ogg went in at 44100 Hz with two channels, so 16000 Hz mono shows that the note keeps
    // the converted audio and not the source.
    for (const TranscriptionItem& note : { first, last }) {
        QCOMPARE(note.text, QStringLiteral("Проверка связи."));
        WavReader audio;
        QVERIFY(audio.open(*engine.audioFileURL(note.id)));
        QCOMPARE(audio.sampleRate(), 16000);
        QCOMPARE(audio.channels(), 1);
    }
    QVERIFY(!QFile::exists(Paths::tempFile(QStringLiteral("temp_file_full.wav"))));
    // The replies folder is deleted when this test returns, so the variable must not go on
    // pointing at it.
    qunsetenv("BRIMVEL_STANDIN_REPLIES");
}

QTEST_GUILESS_MAIN(TestMediaImport)
#include "tst_media_import.moc"

#include "common/AppEvents.h"
#include "common/AppLogger.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"
#include "dictation/TranscriptionFigures.h"
#include "dictation/TranscriptionRoad.h"
#include "dictation/WavFile.h"
#include "support/AudioCaptureTestAccess.h"
#include "support/RecordingFeedback.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <thread>
#include <vector>

namespace {
// A mono 16 kHz float WAV whose sample n holds n / 1e6, so a chunk shows where it was cut from.
void writeRamp(const QString& path, double seconds)
{
    // A failed QVERIFY in here ends this helper only; the calling test carries on with its failure
    // already recorded.
    WavWriter w;
    QVERIFY(w.open(path));
    // Zero seconds gives zero frames, so the loop is skipped and the file holds no samples;
    // nothingRecognised() relies on that.
    const int64_t frames = int64_t(seconds * 16000);
    std::vector<float> block;
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min<int64_t>(16000, frames - done);
        block.resize(size_t(n));
        // done + k is the position in the whole file. A 60 s ramp ends at 959999 / 1e6 = 0.959999,
        // still below full scale.
        for (int64_t k = 0; k < n; ++k)
            block[size_t(k)] = float(double(done + k) / 1e6);
        QVERIFY(w.write(block.data(), n));
        done += n;
    }
}

// Builds one word line of the tool's output, such as "[0.50 -> 0.90] p=0.9 ▁раз". The times count
// from the start of the chunk, not of the recording.
QByteArray tokenLine(double from, double to, const QString& token)
{
    return "[" + NumberText::fixed(from, 2).toUtf8() + " -> " + NumberText::fixed(to, 2).toUtf8() + "] p=0.9 "
        + token.toUtf8() + "\n";
}

// Message and details must both match to the letter, so a detail that is added or left out makes
// this false.
bool hasWarn(const QString& message, const QString& details)
{
    const QList<LogEntry> entries = AppLogger::shared().entries();
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == LogLevel::Warn && e.source == QStringLiteral("Recognition") && e.message == message
            && e.details == details;
    });
}
} // namespace

// Each test makes its own engine with makeEngine() and runs it through dictate() or runImport().
// The engine holds a plain pointer to m_feedback, so it must be gone before init() replaces that
// object; a local engine in the test function sees to it.
class TstChunkedTranscription : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingFeedback> m_feedback;
    QTemporaryDir m_replies;
    QTemporaryDir m_work;

    void reply(const QString& file, const QByteArray& bytes) { TestFiles::write(m_replies.filePath(file), bytes); }

    // Runs a dictation the way a stopped recording does: on a worker thread, with the engine busy.
    void dictate(AudioCapture& engine, const QString& wav, double seconds)
    {
        // The busy flag is raised by hand because no recorder has done it here. Without it the
        // wait below could pass before the run's results are in.
        AudioCaptureTestAccess::setIsProcessingFile(engine, true);
        std::thread worker([&] { engine.processLongFileInChunks(wav, false, seconds); });
        // The main thread handles no events during join(), so the run must be able to finish on
        // the worker without waiting for it. What it queued for the main thread is handled in the
        // QTRY wait that follows.
        worker.join();
        QTRY_VERIFY(!engine.isProcessingFile());
    }

    // Runs an import to its end and checks that the completion callback is called on the main
    // thread. The duration is passed as 0, so the engine has to find it from the converted file.
    void runImport(AudioCapture& engine, const QString& file)
    {
        bool completed = false;
        bool onMainThread = false;
        std::thread worker([&] {
            engine.processLongFileInChunks(file, true, 0, [&] {
                completed = true;
                onMainThread = QThread::currentThread() == qApp->thread();
            });
        });
        worker.join();
        QTRY_VERIFY(completed);
        QVERIFY(onMainThread);
    }

    // The telemetry events the engine reported, oldest first.
    QList<RecordingReporter::Event> telemetryEvents() const { return m_feedback->reports.events; }

    // Gives an engine with sound, pasting and copying switched off, so a test touches the
    // clipboard only if it turns copying on again.
    std::unique_ptr<AudioCapture> makeEngine()
    {
        auto engine = std::make_unique<AudioCapture>(EngineLinks { .feedback = m_feedback.get() });
        // The notes of earlier runs are read in the background: counted only once they are in.
        engine->notes().waitForLoad();
        engine->setSoundEnabled(false);
        engine->setAutoPasteEnabled(false);
        engine->setCopyTranscriptionEnabled(false);
        return engine;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
        qputenv("BRIMVEL_STANDIN_REPLIES", m_replies.path().toLocal8Bit());
    }
    void init()
    {
        // Clears old replies and traces, since many tests check that a trace file does not exist.
        // The folder is made again under the same path because BRIMVEL_STANDIN_REPLIES still names
        // it.
        QDir(m_replies.path()).removeRecursively();
        QDir().mkpath(m_replies.path());
        // Set again here because the "none" rows of whatTheUserIsTold() point it at an empty
        // folder.
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
        m_feedback = std::make_unique<RecordingFeedback>();
    }

    void sixtySecondsInThreeChunks()
    {
        auto engine = makeEngine();
        const QString recording = m_work.filePath(QStringLiteral("recording.wav"));
        writeRamp(recording, 60);
        // Goes with the .kept.wav copies read further down; the chunks themselves are deleted by
        // the time the run ends.
        reply(QStringLiteral("all.keep"), "");
        reply(QStringLiteral("temp_chunk_0.out"), tokenLine(0.5, 0.9, QStringLiteral("▁раз")) + "text: Раз.\n");
        // A chunk that says it heard nothing adds its words but not that text.
        reply(QStringLiteral("temp_chunk_1.out"),
            tokenLine(1.0, 1.4, QStringLiteral("▁два")) + "text: Речь не распознана\n");
        reply(QStringLiteral("temp_chunk_2.out"), tokenLine(2.0, 2.5, QStringLiteral("▁три")) + "text: Три.\n");
        // The spy has to exist before the run, as it records only signals sent after it was made.
        QSignalSpy selected(&AppEvents::shared(), &AppEvents::autoSelectNote);
        // The history may already hold notes of earlier runs, so the tests compare with this count
        // and not with zero.
        const qsizetype before = engine->history().size();

        dictate(*engine, recording, 60.0);

        QCOMPARE(engine->history().size(), before + 1);
        const TranscriptionItem note = engine->history().first();
        // The second chunk's "nothing recognised" text is dropped, and the other two are joined
        // with one space.
        QCOMPARE(note.text, QStringLiteral("Раз. Три."));
        QCOMPARE(note.duration, QStringLiteral("1 мин"));
        QVERIFY(note.speedup && *note.speedup >= 1.0);
        QCOMPARE(note.isUnread, std::optional<bool>(true));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().first().value<QUuid>(), note.id);
        QVERIFY(engine->hasAudioFile(note.id));
        QVERIFY(QFile::exists(recording)); // the recording belongs to its recorder

        QFile timings(*engine->timingsFileURL(note.id));
        QVERIFY(timings.open(QIODevice::ReadOnly));
        const auto payload = timingFilePayloadFromJson(timings.readAll());
        QVERIFY(payload);
        QCOMPARE(payload->duration, 60.0);
        // Each word's time is moved by the start of its chunk: 1.0 s in the second becomes 25 +
        // 1.0 = 26.0, and 2.0 s in the third 50 + 2.0 = 52.0. The "▁" mark is gone from the stored
        // words.
        const QList<TimedWord> expected { { QStringLiteral("раз"), 0.5, 0.9 }, { QStringLiteral("два"), 26.0, 26.4 },
            { QStringLiteral("три"), 52.0, 52.5 } };
        QCOMPARE(payload->words.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(payload->words[i].text, expected[i].text);
            // Compared as text with three decimals, so a tiny rounding error from adding the
            // chunk's start does not matter.
            QCOMPARE(NumberText::fixed(payload->words[i].start, 3), NumberText::fixed(expected[i].start, 3));
            QCOMPARE(NumberText::fixed(payload->words[i].end, 3), NumberText::fixed(expected[i].end, 3));
        }

        // Three chunks cut at 0, 25 and 50 s, the last one 10 s long, written in the private temporary
        // folder and gone afterwards.
        const int64_t starts[] = { 0, 400000, 800000 };
        // In frames at 16 kHz: 25 s is 400000, and the three add up to the 960000 frames of the 60
        // s recording.
        const int64_t lengths[] = { 400000, 400000, 160000 };
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("temp_chunk_") + QString::number(i);
            QFile args(m_replies.filePath(name + QStringLiteral(".args")));
            QVERIFY(args.open(QIODevice::ReadOnly));
            // The trace has one argument per line and the chunk's path comes last. Empty parts are
            // skipped so that a final line break does not count as the last argument.
            const QString chunkPath
                = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).last();
            QCOMPARE(chunkPath, Paths::tempFile(name + QStringLiteral(".wav")));
            QVERIFY(!QFile::exists(chunkPath));
            WavReader kept;
            QVERIFY(kept.open(m_replies.filePath(name + QStringLiteral(".kept.wav"))));
            QCOMPARE(kept.frames(), lengths[i]);
            QCOMPARE(kept.sampleRate(), 16000);
            QCOMPARE(kept.channels(), 1);
            float first = -1;
            QCOMPARE(kept.read(&first, 1), int64_t(1));
            // The ramp shows where the chunk was cut: the first samples are 0, 0.4 and 0.8 for
            // frames 0, 400000 and 800000.
            QCOMPARE(first, float(double(starts[i]) / 1e6));
        }
        // 60 s must not leave an extra chunk after the third.
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_3.args"))));

        QTRY_VERIFY(!telemetryEvents().isEmpty());
        const RecordingReporter::Event event = telemetryEvents().last();
        QCOMPARE(event.name, QStringLiteral("dictation"));
        QCOMPARE(event.parameters.value(QStringLiteral("audio_duration_sec")).toDouble(), 60.0);
        QCOMPARE(event.parameters.value(QStringLiteral("character_count")).toInt(), 9); // "Раз. Три."
        QVERIFY(event.parameters.value(QStringLiteral("speedup_factor")).toDouble() >= 1.0);
    }

    // The unit is chosen before rounding: 59.6 s is under a minute, so it reads "60 сек", while
    // 60.0 reads "1 мин". 150 s is 2.5 minutes, and the half goes to the even number, 2.
    void figures_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.4 s") << 59.4 << "59 сек";
        QTest::newRow("59.6 s") << 59.6 << "60 сек";
        QTest::newRow("60 s") << 60.0 << "1 мин";
        QTest::newRow("150 s rounds like printf") << 150.0 << "2 мин";
        QTest::newRow("600 s") << 600.0 << "10 мин";
        QTest::newRow("0 s") << 0.0 << "0 сек";
    }
    void figures()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TranscriptionFigures::durationText(seconds), text);
    }

    void speedFactor()
    {
        // The first number is divided by the second, within limits: 30 / 40 = 0.75 is raised to 1,
        // and 1 / 0.01 = 100 comes out as 10.
        QCOMPARE(TranscriptionFigures::speedFactor(30, 10), 3.0);
        QCOMPARE(TranscriptionFigures::speedFactor(30, 40), 1.0);
        QCOMPARE(TranscriptionFigures::speedFactor(1, 0.01), 10.0);
    }

    void nothingRecognised()
    {
        auto engine = makeEngine();
        // A recording without a single frame still makes one chunk.
        const QString recording = m_work.filePath(QStringLiteral("empty.wav"));
        writeRamp(recording, 0);
        reply(QStringLiteral("default.out"), "text: (empty)\n");
        const qsizetype before = engine->history().size();

        // The caller says 3 s although the file is empty; the warning and the telemetry below
        // repeat the caller's figure.
        dictate(*engine, recording, 3.0);

        QCOMPARE(engine->history().size(), before);
        QVERIFY(QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_0.args"))));
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_1.args"))));
        QTRY_VERIFY(hasWarn(QStringLiteral("Речь не распознана"), QStringLiteral("аудио 3.0 с")));
        // A dictation without words reports twice, first the failure and then the dictation itself
        // with 0 characters.
        QTRY_COMPARE(telemetryEvents().size(), 2);
        const QList<RecordingReporter::Event> events = telemetryEvents();
        QCOMPARE(events[0].name, QStringLiteral("dictation_failed"));
        QCOMPARE(events[0].parameters.value(QStringLiteral("audio_duration_sec")).toDouble(), 3.0);
        QCOMPARE(events[1].name, QStringLiteral("dictation"));
        QCOMPARE(events[1].parameters.value(QStringLiteral("character_count")).toInt(), 0);
    }

    // Silence is silence; a tool that is missing or fails is shown for what it is, in a dictation too.
    void whatTheUserIsTold_data()
    {
        QTest::addColumn<bool>("isImport");
        QTest::addColumn<QString>("tools"); // "fixtures", "none" (an empty folder)
        QTest::addColumn<QByteArray>("reply"); // what the tool prints; empty: nothing at all
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("warning"); // empty: no capsule warning
        // An import that hears nothing tells the user so, while a silent dictation shows no
        // warning and only leaves its log entry.
        QTest::newRow("dictation, silence") << false << "fixtures" << QByteArray("text: (empty)\n") << 0 << "";
        QTest::newRow("import, silence") << true << "fixtures" << QByteArray("text: (empty)\n") << 0 << "noSpeech";
        QTest::newRow("dictation, no tool") << false << "none" << QByteArray() << 0 << "missingTool transcribe-cli";
        QTest::newRow("import, no tool") << true << "none" << QByteArray() << 0 << "missingTool transcribe-cli";
        // A tool that ran through and printed nothing heard nothing.
        QTest::newRow("import, tool prints nothing") << true << "fixtures" << QByteArray() << 0 << "noSpeech";
        QTest::newRow("dictation, tool fails") << false << "fixtures" << QByteArray() << 1 << "toolFailed";
    }
    void whatTheUserIsTold()
    {
        QFETCH(bool, isImport);
        QFETCH(QString, tools);
        QFETCH(QByteArray, reply);
        QFETCH(int, exitCode);
        QFETCH(QString, warning);
        QTemporaryDir empty;
        // Set before the engine is made; init() puts the fixtures back before the next row.
        if (tools == QLatin1String("none"))
            qputenv("BRIMVEL_RESOURCES_DIR", empty.path().toLocal8Bit());
        // The fetched variable hides the method of the same name, hence this->reply.
        if (!reply.isEmpty())
            this->reply(QStringLiteral("default.out"), reply);
        if (exitCode != 0)
            this->reply(QStringLiteral("temp_chunk_0.exit"), QByteArray::number(exitCode));
        auto engine = makeEngine();
        // A plain copy stands in for the converter, as the ramp is already 16 kHz mono. The old
        // output is removed first because QFile::copy does not overwrite.
        engine->transcription().convertToWorkingWav = [](const QString& input, const QString& output) {
            QFile::remove(output);
            return QFile::copy(input, output) ? Conversion::Converted : Conversion::Failed;
        };
        const QString media = m_work.filePath(QStringLiteral("said.wav"));
        // Three seconds fit in one chunk, so an exit code for temp_chunk_0 covers the whole run.
        writeRamp(media, 3);

        if (isImport)
            runImport(*engine, media);
        else
            dictate(*engine, media, 3.0);

        // The warning is read only after the run's telemetry has come in, when the main thread has
        // had its turn.
        QTRY_VERIFY(!telemetryEvents().isEmpty());
        QCOMPARE(m_feedback->warning, warning);
        // The capsule must be in its warning state exactly when a warning is expected, so a silent
        // dictation must not show an empty one.
        QCOMPARE(m_feedback->capsule == RecordingFeedback::Capsule::Warning, !warning.isEmpty());
        // The log entry has the same message in all rows; the details add the reason. A failing
        // tool gives "аудио 3.0 с, инструмент распознавания не сработал", plain silence just the
        // length.
        QTRY_VERIFY(hasWarn(QStringLiteral("Речь не распознана"),
            QStringLiteral("аудио 3.0 с")
                + (warning.startsWith(QLatin1String("missingTool"))
                        ? QStringLiteral(", инструмент распознавания не найден")
                        : warning == QLatin1String("toolFailed")
                        ? QStringLiteral(", инструмент распознавания не сработал")
                        : QString())));
    }

    void unreadableRecording()
    {
        auto engine = makeEngine();
        const QString bogus = m_work.filePath(QStringLiteral("bogus.wav"));
        TestFiles::write(bogus, "not audio at all");
        const qsizetype before = engine->history().size();
        // A file that can't be read as WAV ends the run before the tool is called, and dictate()
        // still sees the busy flag go down.
        dictate(*engine, bogus, 5.0);
        QCOMPARE(engine->history().size(), before);
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_0.args"))));
    }

    void dictationDelivery_data()
    {
        QTest::addColumn<QByteArray>("spoken");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("clipboard");
        // The note keeps what was said, while the clipboard gets the text without "э-э" and the
        // commas around it.
        QTest::newRow("hesitations left out of the delivery")
            << QByteArray("text: Ну, э-э, давай\n") << "Ну, э-э, давай"
            << "Ну давай";
        // Stored, but nothing to deliver: the clipboard keeps what it had.
        QTest::newRow("only a hesitation") << QByteArray("text: эээ\n") << "эээ"
                                           << "before";
    }
    void dictationDelivery()
    {
        QFETCH(QByteArray, spoken);
        QFETCH(QString, note);
        QFETCH(QString, clipboard);
        auto engine = makeEngine();
        engine->setCopyTranscriptionEnabled(true);
        // A known text on the clipboard shows whether the run replaced it or left it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QString recording = m_work.filePath(QStringLiteral("short.wav"));
        writeRamp(recording, 2);
        reply(QStringLiteral("default.out"), spoken);
        dictate(*engine, recording, 2.0);
        QCOMPARE(engine->history().first().text, note);
        QCOMPARE(engine->history().first().duration, QStringLiteral("2 сек"));
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void importRun()
    {
        auto engine = makeEngine();
        engine->setCopyTranscriptionEnabled(true);
        QString convertedFrom;
        // Called during the run on the worker thread; convertedFrom is read only after runImport()
        // has joined it.
        engine->transcription().convertToWorkingWav = [&](const QString& input, const QString& output) {
            convertedFrom = input;
            QFile::remove(output);
            return QFile::copy(input, output) ? Conversion::Converted : Conversion::Failed;
        };
        const QString media = m_work.filePath(QStringLiteral("talk.wav"));
        // 30 s makes two chunks, of 25 and 5 s. Both get the default reply, which is why the note
        // below holds the sentence twice.
        writeRamp(media, 30);
        reply(QStringLiteral("default.out"), "text: Ну, э-э, давай\n");
        const qsizetype before = engine->history().size();

        runImport(*engine, media);

        QCOMPARE(convertedFrom, media);
        QCOMPARE(engine->history().size(), before + 1);
        const TranscriptionItem note = engine->history().first();
        QCOMPARE(note.text, QStringLiteral("Ну, э-э, давай Ну, э-э, давай"));
        QCOMPARE(note.duration, QStringLiteral("30 сек")); // from the converted file, not the caller
        QVERIFY(engine->hasAudioFile(note.id));
        // An import is copied as formatted, never delivered, and its working file goes once stored.
        QCOMPARE(QGuiApplication::clipboard()->text(), note.text);
        QVERIFY(!QFile::exists(Paths::tempFile(QStringLiteral("temp_file_full.wav"))));
        QTRY_VERIFY(!telemetryEvents().isEmpty());
        QCOMPARE(telemetryEvents().last().name, QStringLiteral("file_import"));
    }

    // The working file can be hours of audio in a memory-backed folder: it goes also when no note is made.
    void importWithNothingRecognisedLeavesNoWorkingFile()
    {
        auto engine = makeEngine();
        engine->transcription().convertToWorkingWav = [](const QString& input, const QString& output) {
            QFile::remove(output);
            return QFile::copy(input, output) ? Conversion::Converted : Conversion::Failed;
        };
        const QString media = m_work.filePath(QStringLiteral("silence.wav"));
        writeRamp(media, 3);
        reply(QStringLiteral("default.out"), "text: (empty)\n");
        const qsizetype before = engine->history().size();

        runImport(*engine, media);

        QCOMPARE(engine->history().size(), before);
        QVERIFY(!QFile::exists(Paths::tempFile(QStringLiteral("temp_file_full.wav"))));
    }

    void importFailures()
    {
        auto engine = makeEngine();
        const qsizetype before = engine->history().size();
        const QString media = m_work.filePath(QStringLiteral("notes.mp3"));
        TestFiles::write(media, "plain text posing as audio");

        // No converter could read it.
        engine->transcription().convertToWorkingWav = [](const QString&, const QString&) { return Conversion::Failed; };
        // Three imports run on one engine, so this also shows that a failed one does not block the
        // next.
        runImport(*engine, media);
        QCOMPARE(m_feedback->warning, QStringLiteral("noAudio"));
        // Cancelled (the application is quitting): nothing to tell.
        m_feedback->warning.clear();
        // Cleared first, since the warning of the previous run would otherwise still be there.
        engine->transcription().convertToWorkingWav
            = [](const QString&, const QString&) { return Conversion::Cancelled; };
        runImport(*engine, media);
        QCOMPARE(m_feedback->warning, QString());
        // A converter that claims success but leaves no readable audio.
        engine->transcription().convertToWorkingWav = [](const QString&, const QString& output) {
            // The conversion counts as done, so the fault shows only when the working file is
            // opened; hence a different warning from the one for a failed conversion.
            TestFiles::write(output, "garbage");
            return Conversion::Converted;
        };
        runImport(*engine, media);
        QCOMPARE(m_feedback->warning, QStringLiteral("fileUnreadable"));

        // Checked once for all three runs: none made a note or got as far as the speech tool.
        QCOMPARE(engine->history().size(), before);
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_0.args"))));
    }

    // Shuts the engine down while the first chunk's tool is still running, and checks that the
    // tool dies, the worker returns and no note appears.
    void quittingStopsARunningTool()
    {
        auto engine = makeEngine();
        const QString recording = m_work.filePath(QStringLiteral("long.wav"));
        writeRamp(recording, 40);
        // Keeps the tool for the first chunk running, so that the shutdown below meets it at work.
        reply(QStringLiteral("temp_chunk_0.sleep"), "");
        reply(QStringLiteral("default.out"), "text: Не должно дойти.\n");
        const qsizetype before = engine->history().size();
        AudioCaptureTestAccess::setIsProcessingFile(*engine, true);
        std::thread worker([&] { engine->processLongFileInChunks(recording, false, 40); });
        // Gives 0 while the file is missing or still empty, so the wait below goes on until a real
        // process id is there.
        const auto readPid = [this] {
            QFile f(m_replies.filePath(QStringLiteral("temp_chunk_0.pid")));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
        };
        QTRY_VERIFY(readPid() > 0);
        const pid_t pid = pid_t(readPid());

        // Called from the main thread while the worker is still waiting for the tool. It has to
        // come before join(), which would otherwise sit out the tool's sleep.
        engine->transcription().shutdown();
        worker.join();

        // Signal 0 sends nothing and only asks whether the process exists. A process that has
        // ended but was not yet waited for still counts as existing, so this also checks that the
        // tool was reaped.
        QVERIFY(::kill(pid, 0) != 0);
        // 40 s would make two chunks; the second must not be started after the shutdown.
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_1.args"))));
        // Lets anything the worker queued run now, so that a note made by mistake would show in
        // the count.
        QCoreApplication::processEvents();
        QCOMPARE(engine->history().size(), before);
        // A run asked for after quitting starts nothing.
        engine->processLongFileInChunks(recording, false, 40);
        QVERIFY(!QFile::exists(m_replies.filePath(QStringLiteral("temp_chunk_1.args"))));
    }
};

// Makes the application object before the test slots run; the clipboard and the callbacks queued
// for the main thread depend on it.
QTEST_MAIN(TstChunkedTranscription)
#include "tst_chunked_transcription.moc"

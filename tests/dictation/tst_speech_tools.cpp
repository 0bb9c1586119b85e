/*
 * Tests how speech tool output becomes text, timed words and a run status, first on the parsing
 * functions alone and then on whole runs of a child process. In a whole run, a test puts reply
 * files into one temporary folder and a silent chunk into another, then calls runCLIOnWav, which
 * starts an executable from the fixtures folder. That executable finds the replies through an
 * environment variable, plays them back and records its arguments for the test to compare. The
 * resource folder, the active model preference and the log are process-wide, so init() resets the
 * first two before each test, while log checks have to pick out their own entries.
 */
#include "common/AppLogger.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/SpeechTools.h"
#include "dictation/WavFile.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

namespace {
// "text@start-end" per word, times to the millisecond, so a table row reads like the tool's output.
QString describe(const QList<TimedWord>& words)
{
    // An empty list gives an empty string, so a row that expects no words simply holds "".
    QStringList parts;
    for (const TimedWord& w : words)
        parts << w.text + QLatin1Char('@') + NumberText::fixed(w.start, 3) + QLatin1Char('-')
                + NumberText::fixed(w.end, 3);
    return parts.join(QLatin1Char(' '));
}

// Reads back what describe writes, and also shorter forms such as "a@0-2". Words are separated by
// spaces, so a word here cannot contain one, and times cannot be negative because the dash
// separates start from end. Each part needs both times, since times[1] is read without a check.
// Tests that fetch a column called words hide this function, which is why the tests that call it
// name their columns in and out.
QList<TimedWord> words(const QString& described)
{
    QList<TimedWord> list;
    const QStringList parts = described.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        // The last @ is the separator, so a word may itself contain that sign.
        const qsizetype at = p.lastIndexOf(QLatin1Char('@'));
        const QStringList times = p.mid(at + 1).split(QLatin1Char('-'));
        list.append({ p.left(at), NumberText::parse(times[0]).value(), NumberText::parse(times[1]).value() });
    }
    return list;
}

// A QVERIFY that fails in here marks the test as failed but returns only from this helper, so the
// calling test carries on with whatever file exists.
void writeSilence(const QString& path, double seconds)
{
    WavWriter w;
    QVERIFY(w.open(path));
    // Sized for 16000 samples a second: 1.0 s gives 16000 zeros, and 0.5 s would give 8000.
    std::vector<float> zeros(size_t(seconds * 16000), 0.0f);
    QVERIFY(w.write(zeros.data(), int64_t(zeros.size())));
}

// Leaving out details accepts an entry whatever its details are; giving them demands an exact
// match, which an entry without details fails. The whole shared log is searched, including entries
// from earlier tests. Callers that wait for a line wrap this in QTRY_VERIFY, which keeps events
// running between attempts.
bool hasLogLine(LogLevel level, const QString& message, const std::optional<QString>& details = std::nullopt)
{
    const QList<LogEntry> entries = AppLogger::shared().entries();
    for (const LogEntry& e : entries) {
        if (e.level == level && e.source == QStringLiteral("Recognition") && e.message == message
            && (!details || e.details == details))
            return true;
    }
    return false;
}

// The mark ▁ (e2 96 81) opens a word and a token without it continues the last one, so the first
// two lines make "привет" from 0.00 to 0.70 and the third makes "мир" from 0.80 to 1.10. The third
// probability is in exponent form, so the token pattern must accept that too. The text line
// carries its own capital and comma, which shows that text and words are read independently.
const QByteArray kGigaTokens = "[0.00 -> 0.40] p=0.98 \xe2\x96\x81\xd0\xbf\xd1\x80\xd0\xb8\n" // ▁при
                               "[0.40 -> 0.70] p=0.97 \xd0\xb2\xd0\xb5\xd1\x82\n" // вет
                               "[0.80 -> 1.10] p=9.1e-01 \xe2\x96\x81\xd0\xbc\xd0\xb8\xd1\x80\n" // ▁мир
                               "text: \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80\n";
} // namespace

// Lets a ToolRun be stored in a QVariant, which the status column of whisperRuns_data relies on.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ToolRun)

class TstSpeechTools : public QObject {
    Q_OBJECT
    QTemporaryDir m_replies;
    // Unlike the replies folder, this one is not emptied between tests, so a file left beside a
    // chunk would still be there for a later test that uses the same chunk name.
    QTemporaryDir m_work;
    // Set once in initTestCase; init() points the resource folder back to it before each test.
    QString m_fixtures;

    // The chunk's base name ties it to its replies: temp_chunk_0.wav is answered from
    // temp_chunk_0.out, .json, .err and .exit. A test that changes the name must rename its
    // replies to match.
    QString chunk(const QString& name = QStringLiteral("temp_chunk_0.wav"), double seconds = 1.0)
    {
        const QString path = m_work.filePath(name);
        writeSilence(path, seconds);
        return path;
    }
    void reply(const QString& file, const QByteArray& bytes) { TestFiles::write(m_replies.filePath(file), bytes); }
    // The arguments are recorded one per line. A missing file gives an empty list, which
    // missingPieces uses as evidence that no tool was started. Empty parts are skipped to drop the
    // last line's end, so an empty argument would not show up here.
    QStringList recordedArgs(const QString& name)
    {
        QFile f(m_replies.filePath(name + QStringLiteral(".args")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Without this preference the built-in transcribe-cli runs; with an id such as en_turbo,
    // whisper-cli does.
    void useModel(const QString& id) { Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), id); }
    // The file name has to be the one that belongs to en_turbo, since the runner looks for exactly
    // that file in the models folder. The content does not matter to the fixture tool. The file
    // stays after the test, so tests that need it absent must remove it themselves.
    QString installWhisperModel()
    {
        const QString path = Paths::modelsDir() + QStringLiteral("/ggml-large-v3-turbo-q8_0.bin");
        TestFiles::write(path, "stand-in whisper model");
        return path;
    }

private Q_SLOTS:
    // If a check here fails, QtTest runs none of the tests, so a missing fixtures variable shows
    // up once, here, and not as a failure in each test.
    void initTestCase()
    {
        m_fixtures = qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech");
        QVERIFY(QFileInfo(m_fixtures + QStringLiteral("/transcribe-cli")).isExecutable());
        qputenv("BRIMVEL_RESOURCES_DIR", m_fixtures.toLocal8Bit());
        // Child processes inherit this variable. It is set only once, so the replies folder must
        // keep its path for the whole run.
        qputenv("BRIMVEL_STANDIN_REPLIES", m_replies.path().toLocal8Bit());
    }
    // QtTest calls this before each test and also before each data row. Without it, a row that
    // sends no JSON would be answered with the JSON of the row before.
    void init()
    {
        // This deletes the folder itself as well as its content, so it is made again under the
        // same path, which the fixture tools already hold in their environment.
        QDir(m_replies.path()).removeRecursively();
        QDir().mkpath(m_replies.path());
        // Some tests point the variable at temporary folders that vanish when the test ends, so it
        // has to be put back here.
        qputenv("BRIMVEL_RESOURCES_DIR", m_fixtures.toLocal8Bit());
        Preferences::shared().remove(QStringLiteral("recognized.activeModel"));
    }

    // QtTest runs this first and then calls whisperText once for each row. Column names and types
    // here must match the QFETCH lines there.
    void whisperText_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("text");
        // A log line is known by its whisper_name: beginning, in lower or upper case, and is
        // dropped whole.
        QTest::newRow("log lines and markers around one line")
            << "whisper_init_from_file_with_params_no_state: loading model\n[BLANK_AUDIO]\n\n   Hello there.  \n"
               "WHISPER_PRINT_TIMINGS:     total time =  1234.56 ms\n"
            << "Hello there.";
        // The counterpart of the row above: "whisper" followed by a space is speech, even when a
        // colon comes later in the line.
        QTest::newRow("speech beginning with Whisper") << " Whisper is a model. whisper quietly: it said\n"
                                                       << "Whisper is a model. whisper quietly: it said";
        // Removing a marker between two sentences must leave one space there, not two.
        QTest::newRow("markers before, between and after speech")
            << "[MUSIC][APPLAUSE] Good morning. [Music] Sit down. [BLANK_AUDIO]"
            << "Good morning. Sit down.";
        QTest::newRow("a timestamp before the speech") << "[00:00.000 --> 00:02.000]   Hi"
                                                       << "Hi";
        // Brackets that touch a letter belong to the speech: a[0] has one on its left, [x]y on its
        // right. Only brackets that stand apart are taken for markers.
        QTest::newRow("brackets inside speech kept") << " the value a[0] is [x]y"
                                                     << "the value a[0] is [x]y";
        QTest::newRow("lines joined") << " one\ntwo \r\n three"
                                      << "one two three";
        // Covers a marker with spaces inside its brackets and a log line without a line end.
        QTest::newRow("only noise") << "[BLANK_AUDIO]\n [ Silence ] \nwhisper_print_timings: total"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void whisperText()
    {
        QFETCH(QString, output);
        QFETCH(QString, text);
        QCOMPARE(SpeechTools::whisperText(output), text);
    }

    // What the real tool does, through the runner and the parsing: its speech on standard output, its log on
    // standard error, its words in the JSON file, and its exit status.
    void whisperRuns_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::addColumn<ToolRun>("status");
        const QByteArray log = "whisper_init_from_file_with_params_no_state: loading model from 'm.bin'\n"
                               "whisper_model_load: n_vocab       = 51866\n";
        // Offsets are in milliseconds, so 400 becomes 0.400 s. The leading space in " Whisper"
        // opens a word and is not part of it.
        const QByteArray oneWord
            = R"({"transcription":[{"tokens":[{"text":" Whisper","offsets":{"from":0,"to":400}}]}]})";
        QTest::newRow("a chunk beginning with Whisper")
            << QByteArray(" Whisper is what I said.\n") << oneWord << log << 0 << "Whisper is what I said."
            << "Whisper@0.000-0.400" << ToolRun::Recognised;
        // An empty json column means that no JSON file is written. The run still counts as
        // recognised, because its status follows the text and not the words.
        QTest::newRow("a marker before the speech")
            << QByteArray(" [MUSIC] Good morning, everyone.\n") << QByteArray() << log << 0 << "Good morning, everyone."
            << "" << ToolRun::Recognised;
        // The marker is removed first and leaves nothing, so a clean exit with output on standard
        // output still counts as no speech.
        QTest::newRow("a marker alone") << QByteArray(" [BLANK_AUDIO]\n") << QByteArray(R"({"transcription":[]})")
                                        << log << 0 << ""
                                        << "" << ToolRun::NoSpeech;
        // d0 opens a two-byte letter, but a space follows it, so that byte alone becomes U+FFFD
        // (ef bf bd) and the words around it survive.
        QTest::newRow("a stray byte in the speech")
            << QByteArray(" Good \xd0 morning.\n") << QByteArray() << log << 0 << "Good \xef\xbf\xbd morning."
            << "" << ToolRun::Recognised;
        // "привет" with its "и" (d0 b8) split between two tokens, then a byte that belongs to nothing.
        QTest::newRow("a letter split across tokens and a stray byte in the JSON")
            << QByteArray(" \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xbc\xd0\xb8\xd1\x80\n")
            << QByteArray("{\"transcription\":[{\"tokens\":["
                          "{\"text\":\" \xd0\xbf\xd1\x80\xd0\",\"offsets\":{\"from\":0,\"to\":300}},"
                          "{\"text\":\"\xb8\xd0\xb2\xd0\xb5\xd1\x82\",\"offsets\":{\"from\":300,\"to\":600}},"
                          "{\"text\":\" \xd0\xbc\xff\xd1\x80\",\"offsets\":{\"from\":700,\"to\":1000}}]}]}")
            << log << 0 << "привет мир"
            << "привет@0.000-0.600 м\xef\xbf\xbdр@0.700-1.000" << ToolRun::Recognised;
        QTest::newRow("exit 0 with nothing: no speech") << QByteArray() << QByteArray() << log << 0 << ""
                                                        << "" << ToolRun::NoSpeech;
        // Two log lines and three error lines. The test below expects these five, in this order,
        // in the logged details.
        const QByteArray truncatedModel = log
            + "whisper_model_load: ERROR not all tensors loaded from model file - expected 1260, got 1254\n"
              "whisper_init_with_params_no_state: failed to load model\n"
              "error: failed to initialize whisper context\n";
        QTest::newRow("exit 3 with its reason on standard error")
            << QByteArray() << QByteArray() << truncatedModel << 3 << ""
            << "" << ToolRun::ToolFailed;
    }
    void whisperRuns()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, err);
        QFETCH(int, exitCode);
        QFETCH(QString, text);
        QFETCH(QString, words);
        QFETCH(ToolRun, status);
        useModel(QStringLiteral("en_turbo"));
        const QString model = installWhisperModel();
        const QString wav = chunk();
        reply(QStringLiteral("temp_chunk_0.out"), out);
        // Rows without JSON must leave the file out altogether, since an empty file would be a
        // different case: broken JSON.
        if (!json.isEmpty())
            reply(QStringLiteral("temp_chunk_0.json"), json);
        reply(QStringLiteral("temp_chunk_0.err"), err);
        reply(QStringLiteral("temp_chunk_0.exit"), QByteArray::number(exitCode));
        // Lets pending log entries arrive before counting, so that entries from earlier work are
        // not taken for this run's.
        QCoreApplication::processEvents();
        const qsizetype logged = AppLogger::shared().entries().size();

        SpeechTools tools;
        const auto result = tools.runCLIOnWav(wav);
        QCOMPARE(result.text, text);
        QCOMPARE(describe(result.words), words);
        QCOMPARE(result.status, status);
        // The file is gone after any of these runs, whether it was read, never written or the tool
        // failed.
        QVERIFY(!QFile::exists(wav + QStringLiteral(".json")));

        // A failing run says why: its status, the command line and the end of what it wrote on standard error.
        QCoreApplication::processEvents();
        // New entries are expected at the front of the list: with 7 entries before the run and 9
        // after it, the first 2 are this run's.
        const QList<LogEntry> entries
            = AppLogger::shared().entries().mid(0, AppLogger::shared().entries().size() - logged);
        const auto line = std::find_if(entries.begin(), entries.end(), [](const LogEntry& e) {
            return e.level == LogLevel::Error
                && e.message == QStringLiteral("Инструмент распознавания завершился с ошибкой");
        });
        // Silence and noise also exit with 0, and neither may be logged as an error.
        if (exitCode == 0) {
            QVERIFY(line == entries.end());
            return;
        }
        QVERIFY(line != entries.end());
        // The details are one string: first the exit code, then the command line, then the kept
        // lines of standard error.
        const QStringList details = line->details.value_or(QString()).split(QLatin1Char('\n'));
        // The code is written out as 3, so a further failing row with another exit code needs this
        // line changed too.
        QCOMPARE(details.value(0), QStringLiteral("код выхода 3"));
        QCOMPARE(details.value(1),
            m_fixtures + QStringLiteral("/whisper-cli -m ") + model + QStringLiteral(" -f ") + wav
                + QStringLiteral(" -l en -nt -ojf"));
        // Exactly five lines: the line end after the last one must not add an empty entry.
        QCOMPARE(details.mid(2),
            QStringList({ QStringLiteral("whisper_init_from_file_with_params_no_state: loading model from 'm.bin'"),
                QStringLiteral("whisper_model_load: n_vocab       = 51866"),
                QStringLiteral("whisper_model_load: ERROR not all tensors loaded from model file - expected 1260, "
                               "got 1254"),
                QStringLiteral("whisper_init_with_params_no_state: failed to load model"),
                QStringLiteral("error: failed to initialize whisper context") }));
    }

    // Only the end of a long standard error is kept.
    void errorOutputIsBounded()
    {
        // Prints lines numbered 0 to 19999 and then one last line, far more than the runner may
        // keep.
        QByteArray script
            = "#!/bin/sh\ni=0\nwhile [ $i -lt 20000 ]; do echo \"progress line $i\" >&2; i=$((i+1)); done\n"
              "echo 'the last word' >&2\nexit 1\n";
        const QString tool = m_work.filePath(QStringLiteral("noisy-tool"));
        TestFiles::write(tool, script);
        // The shell has to read the script as well as execute it, so both permissions are needed.
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        SpeechTools tools;
        const SpeechTools::ProcessRun run = tools.runTool(tool, {});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.exitedCleanly());
        const QStringList lines = run.errorTail.split(QLatin1Char('\n'));
        QVERIFY(lines.size() <= 12);
        QCOMPARE(lines.last(), QStringLiteral("the last word"));
        // Works out the first kept line from the number kept, so the limit can be lowered without
        // changing this test. With 12 lines, 11 are progress lines, and 20000 - 12 + 1 = 19989 is
        // the first of 19989 to 19999. It also shows that the tail starts at a whole line.
        QCOMPARE(lines.first(), QStringLiteral("progress line ") + QString::number(20000 - lines.size() + 1));
    }

    void gigaAM_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("word marks join tokens") << QString::fromUtf8(kGigaTokens) << "Привет, мир"
                                                << "привет@0.000-0.700 мир@0.800-1.100";
        // "(empty)" is the tool's way of saying there is no text, with spaces around it allowed.
        // The words from the token lines are kept all the same.
        QTest::newRow("empty text line") << "[0.10 -> 0.30] p=0.5 ▁да\n  text: (empty)  \n"
                                         << ""
                                         << "да@0.100-0.300";
        QTest::newRow("no text line keeps words") << "[0.10 -> 0.30] p=0.5 ▁да\n"
                                                  << ""
                                                  << "да@0.100-0.300";
        QTest::newRow("first text line wins") << "text: один\ntext: два\n"
                                              << "один"
                                              << "";
        // The special token runs from 0.2 to 0.9, but "а" still ends at 0.2: a skipped token
        // neither adds letters nor stretches the word before it.
        QTest::newRow("special tokens skipped, end kept")
            << "[0.0 -> 0.2] p=1 ▁а\n[0.2 -> 0.9] p=1 [_BLANK_]\n[1.0 -> 1.2] p=1 ▁б\n"
            << ""
            << "а@0.000-0.200 б@1.000-1.200";
        // The line still matches as a token line. Only the time that cannot be read falls back to
        // 0, and the end at 0.5 is kept.
        QTest::newRow("time that does not parse") << "[1.2.3 -> 0.5] p=1 ▁да\n"
                                                  << ""
                                                  << "да@0.000-0.500";
        QTest::newRow("a first token without mark starts a word") << "[0.5 -> 0.6] p=1 ab\n[0.6 -> 0.8] p=1 cd\n"
                                                                  << ""
                                                                  << "abcd@0.500-0.800";
        // A line that is not a token must not be added to the text of the token before it.
        QTest::newRow("token does not run past its line")
            << "[0.0 -> 0.1] p=1 ▁x\n[0.1 -> 0.2] p=1 ▁y\nnot a token line\n"
            << ""
            << "x@0.000-0.100 y@0.100-0.200";
    }
    void gigaAM()
    {
        QFETCH(QString, output);
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(SpeechTools::gigaAMText(output), text);
        // Parsing only gathers words and their raw times; finalizeWords then settles the ends, so
        // the expected times are those after both steps.
        QCOMPARE(describe(SpeechTools::finalizeWords(SpeechTools::parseGigaAMTokens(output))), words);
    }

    void finalizeWords_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // The end 0.5 lies before the start, so the next word's start, 0.8, is tried. That is
        // still before 1.0, so the word gets 1.0 + 0.3 = 1.3. Words are not reordered, and a may
        // therefore end after b starts.
        QTest::newRow("backwards end reaches the next start, then +0.3") << "a@1.0-0.5 b@0.8-1.2"
                                                                         << "a@1.000-1.300 b@0.800-1.200";
        QTest::newRow("overlap cut at the next start") << "a@0-2 b@1-3"
                                                       << "a@0.000-1.000 b@1.000-3.000";
        QTest::newRow("gap kept") << "a@0-1 b@2-3"
                                  << "a@0.000-1.000 b@2.000-3.000";
        // The last word has no next start to reach for, so it gets 0.3 s: 2.0 becomes 2.3.
        QTest::newRow("zero-length last word") << "a@0-1 b@2-2"
                                               << "a@0.000-1.000 b@2.000-2.300";
        QTest::newRow("empty") << ""
                               << "";
    }
    void finalizeWords()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        const QList<TimedWord> once = SpeechTools::finalizeWords(words(in));
        QCOMPARE(describe(once), out);
        // A second pass must change nothing, compared on the exact values and not on the rounded
        // text. In the first row this means that a's end at 1.3 is not cut back to b's start at
        // 0.8.
        QCOMPARE(SpeechTools::finalizeWords(once), once);
    }

    void interpolateTimings_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("out");
        // The span is shared by letters: 4 s over 1 + 3 letters gives 1 s to "a" and 3 s to "bcd".
        // The old times of 9 are ignored.
        QTest::newRow("by length") << "a@9-9 bcd@9-9" << 0.0 << 4.0 << "a@0.000-1.000 bcd@1.000-4.000";
        QTest::newRow("reversed span unchanged") << "a@9-9 bcd@9-9" << 4.0 << 0.0 << "a@9.000-9.000 bcd@9.000-9.000";
        QTest::newRow("one word unchanged") << "a@9-9" << 0.0 << 4.0 << "a@9.000-9.000";
        // The span is a ten-millionth of a second, so each word gets at least 0.001 s instead and
        // the last one ends past the span.
        QTest::newRow("tiny span keeps words apart")
            << "a@0-0 b@0-0" << 1.0 << 1.0000001 << "a@1.000-1.001 b@1.001-1.002";
    }
    void interpolateTimings()
    {
        QFETCH(QString, in);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, out);
        QCOMPARE(describe(SpeechTools::interpolateTimings(words(in), from, to)), out);
    }

    void whisperJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("wavSeconds");
        QTest::addColumn<QString>("words");
        // A token without a leading space continues the word, so "Hel", "lo" and "," join into one
        // word from 0 to 600 ms.
        const QByteArray helloWorld = R"({"transcription":[{"offsets":{"from":0,"to":2000},"tokens":[
            {"text":" Hel","offsets":{"from":0,"to":300}},{"text":"lo","offsets":{"from":300,"to":500}},
            {"text":",","offsets":{"from":500,"to":600}},{"text":" world","offsets":{"from":700,"to":1100}}]}]})";
        QTest::newRow("tokens joined into words") << helloWorld << 2.0 << "Hello,@0.000-0.600 world@0.700-1.100";
        // "[_EOT_]" is special even with a space before it. The blank token after "yes" must not
        // move its end from 0.4 to 0.5.
        QTest::newRow("special and blank tokens skipped")
            << QByteArray(R"({"transcription":[{"tokens":[{"text":"[_BEG_]","offsets":{"from":0,"to":0}},
                {"text":" yes","offsets":{"from":100,"to":400}},{"text":"  ","offsets":{"from":400,"to":500}},
                {"text":" [_EOT_]","offsets":{"from":500,"to":500}},{"text":" no","offsets":{"from":600,"to":900}}]}]})")
            << 2.0 << "yes@0.100-0.400 no@0.600-0.900";
        // "bcd" starts at 1.5 s, before "a" at 2 s, so the token times of this segment are given
        // up and its span from 1 to 5 s is shared by letters.
        QTest::newRow("times going backwards: spread over the segment")
            << QByteArray(R"({"transcription":[{"offsets":{"from":1000,"to":5000},"tokens":[
                {"text":" a","offsets":{"from":2000,"to":3000}},{"text":" bcd","offsets":{"from":1500,"to":1800}}]}]})")
            << 10.0 << "a@1.000-2.000 bcd@2.000-5.000";
        // The segment claims to end at 9 s but the audio lasts 3 s, so 2 s are shared over 4
        // letters, 0.5 s each.
        QTest::newRow("segment span clamped to the audio")
            << QByteArray(R"({"transcription":[{"offsets":{"from":1000,"to":9000},"tokens":[
                {"text":" a","offsets":{"from":2000,"to":3000}},{"text":" bcd","offsets":{"from":1500,"to":1800}}]}]})")
            << 3.0 << "a@1.000-1.500 bcd@1.500-3.000";
        // Two words at 0.3 s make a span from 1.0 to 1.6, and equal lengths split it evenly.
        QTest::newRow("span without 'to': 0.3 s per word")
            << QByteArray(R"({"transcription":[{"offsets":{"from":1000},"tokens":[
                {"text":" ab","offsets":{"from":2000,"to":3000}},{"text":" cd","offsets":{"from":1500,"to":1800}}]}]})")
            << 10.0 << "ab@1.000-1.300 cd@1.300-1.600";
        // Interpolation leaves a single word alone, so its start stays at 2 s and finalizeWords
        // replaces the backwards end with 2 + 0.3.
        QTest::newRow("one inconsistent word keeps its times")
            << QByteArray(R"({"transcription":[{"offsets":{"from":0,"to":5000},"tokens":[
                {"text":" a","offsets":{"from":2000,"to":1000}}]}]})")
            << 10.0 << "a@2.000-2.300";
        // A time given as the string "1" is not a number, so " b" is skipped just like " a", which
        // has no offsets.
        QTest::newRow("tokens lacking offsets skipped, segments without tokens too")
            << QByteArray(R"({"transcription":[{"text":"x"},{"tokens":[{"text":" a"},
                {"text":" b","offsets":{"from":"1","to":2}},{"text":" c","offsets":{"from":100,"to":200}}]}]})")
            << 1.0 << "c@0.100-0.200";
        QTest::newRow("not an object") << QByteArray("[1,2]") << 1.0 << "";
        QTest::newRow("broken JSON") << QByteArray(R"({"transcription":[)") << 1.0 << "";
        QTest::newRow("transcription holds a non-object") << QByteArray(R"({"transcription":[1]})") << 1.0 << "";
    }
    void whisperJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, wavSeconds);
        QFETCH(QString, words);
        // The length of the audio is taken from the file itself, so the chunk must really last
        // wavSeconds for the clamping row to work.
        const QString wav = chunk(QStringLiteral("w.wav"), wavSeconds);
        TestFiles::write(wav + QStringLiteral(".json"), json);
        QCOMPARE(describe(SpeechTools::readWhisperWords(wav)), words);
        // Holds for the broken rows too: a file that could not be parsed must not stay behind.
        QVERIFY(!QFile::exists(wav + QStringLiteral(".json")));
    }

    void whisperJsonMissing()
    {
        const QString wav = chunk(QStringLiteral("missing.wav"));
        // This chunk name is used nowhere else, so no other test can have left a JSON file beside
        // it.
        QVERIFY(SpeechTools::readWhisperWords(wav).isEmpty());
        QTRY_VERIFY(
            hasLogLine(LogLevel::Warn, QStringLiteral("whisper JSON не найден"), QStringLiteral("missing.wav.json")));
    }

    void transcribeCliEndToEnd()
    {
        const QString wav = chunk();
        reply(QStringLiteral("temp_chunk_0.out"), kGigaTokens);
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(wav);
        // init() has removed the model preference, so this is the default path: the bundled model
        // from the resource folder, and the chunk as the last argument.
        QCOMPARE(recordedArgs(QStringLiteral("temp_chunk_0")),
            QStringList({ QStringLiteral("-m"), m_fixtures + QStringLiteral("/gigaam.gguf"),
                QStringLiteral("--timestamps"), QStringLiteral("word"), wav }));
        QCOMPARE(result.text, QStringLiteral("Привет, мир"));
        QCOMPARE(describe(result.words), QStringLiteral("привет@0.000-0.700 мир@0.800-1.100"));
    }

    void whisperCliEndToEnd()
    {
        useModel(QStringLiteral("en_turbo"));
        const QString model = installWhisperModel();
        const QString wav = chunk();
        reply(QStringLiteral("temp_chunk_0.out"), "whisper_full: done\n Hello, world \n");
        reply(QStringLiteral("temp_chunk_0.json"),
            R"({"transcription":[{"tokens":[{"text":" Hello,","offsets":{"from":0,"to":400}},
               {"text":" world","offsets":{"from":500,"to":900}}]}]})");
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(wav);
        // The model id also decides the language, here en. The tool is asked for JSON with -ojf
        // and the words are then read from the file it leaves beside the chunk.
        QCOMPARE(recordedArgs(QStringLiteral("temp_chunk_0")),
            QStringList({ QStringLiteral("-m"), model, QStringLiteral("-f"), wav, QStringLiteral("-l"),
                QStringLiteral("en"), QStringLiteral("-nt"), QStringLiteral("-ojf") }));
        QCOMPARE(result.text, QStringLiteral("Hello, world"));
        QCOMPARE(describe(result.words), QStringLiteral("Hello,@0.000-0.400 world@0.500-0.900"));
        QVERIFY(!QFile::exists(wav + QStringLiteral(".json")));
    }

    // A JSON file left beside the chunk by a killed tool is not this run's words.
    void staleWhisperJsonIsNeverRead()
    {
        useModel(QStringLiteral("en_turbo"));
        installWhisperModel();
        const QString wav = chunk();
        TestFiles::write(wav + QStringLiteral(".json"),
            R"({"transcription":[{"tokens":[{"text":" stale","offsets":{"from":0,"to":400}}]}]})");
        // Only standard output is answered this time, so the tool writes no JSON of its own. If
        // the old file were not deleted before the start, "stale" would come back as a word.
        reply(QStringLiteral("temp_chunk_0.out"), " Fresh \n");
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(wav);
        QCOMPARE(result.status, ToolRun::Recognised);
        QVERIFY(result.words.isEmpty());
        QVERIFY(!QFile::exists(wav + QStringLiteral(".json")));
    }

    // A byte that is not UTF-8 costs a replacement character, not the chunk.
    void strayByteInTheBuiltInToolsOutput()
    {
        const QString wav = chunk();
        // ff can never occur in UTF-8. It comes after the text line, so it must neither spoil the
        // lines already read nor be added to the text.
        reply(QStringLiteral("temp_chunk_0.out"), kGigaTokens + "\xff broken\n");
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(wav);
        QCOMPARE(result.status, ToolRun::Recognised);
        QCOMPARE(result.text, QStringLiteral("Привет, мир"));
        QCOMPARE(describe(result.words), QStringLiteral("привет@0.000-0.700 мир@0.800-1.100"));
    }

    void largeOutputIsReadWhileTheToolRuns()
    {
        // Far more than a pipe holds: a runner that waited before reading would never return.
        QByteArray big;
        // Words start every 0.1 s and last 0.05 s, for example [1.00 -> 1.05] for i = 10, so no
        // overlap gets cut.
        for (int i = 0; i < 8000; ++i)
            big += "[" + QByteArray::number(i * 0.1, 'f', 2) + " -> " + QByteArray::number(i * 0.1 + 0.05, 'f', 2)
                + "] p=0.9 \xe2\x96\x81w" + QByteArray::number(i) + "\n";
        big += "text: many words\n";
        // Guards the test itself: if the lines became shorter, the output might fit into a pipe
        // and prove nothing.
        QVERIFY(big.size() > 256 * 1024);
        // default.out answers a chunk that has no reply under its own name.
        reply(QStringLiteral("default.out"), big);
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(chunk());
        QCOMPARE(result.text, QStringLiteral("many words"));
        QCOMPARE(result.words.size(), 8000);
        QCOMPARE(result.words.last().text, QStringLiteral("w7999"));
    }

    void missingPieces()
    {
        const QString wav = chunk();
        QTemporaryDir empty;
        qputenv("BRIMVEL_RESOURCES_DIR", empty.path().toLocal8Bit());
        // One object serves the whole test while the resource folder and the model change around
        // it, so both must be looked up anew on each run and not kept from the first.
        SpeechTools tools;
        const auto noTool = tools.runCLIOnWav(wav);
        QCOMPARE(noTool.text, QString());
        // A missing tool is told apart from silence, so it can be shown for what it is.
        QCOMPARE(noTool.status, ToolRun::MissingTool);
        QCOMPARE(noTool.missing, QStringLiteral("transcribe-cli"));
        QTRY_VERIFY(hasLogLine(
            LogLevel::Error, QStringLiteral("transcribe-cli или встроенная модель не найдены в папке ресурсов")));
        // The log says where it looked.
        QTRY_VERIFY(hasLogLine(LogLevel::Warn, QStringLiteral("Папки ресурсов"),
            QDir::cleanPath(empty.path()) + QStringLiteral(" (выбрана)")));

        // The tool is there, its model is not.
        QTemporaryDir toolOnly;
        QVERIFY(QFile::copy(
            m_fixtures + QStringLiteral("/transcribe-cli"), toolOnly.filePath(QStringLiteral("transcribe-cli"))));
        qputenv("BRIMVEL_RESOURCES_DIR", toolOnly.path().toLocal8Bit());
        const auto noBundledModel = tools.runCLIOnWav(wav);
        // A bundled model that is absent has its own status, apart from ModelNotDownloaded further
        // down, which is for a model the user has to fetch.
        QCOMPARE(noBundledModel.status, ToolRun::MissingModel);
        QCOMPARE(noBundledModel.missing, QStringLiteral("gigaam.gguf"));

        // Whisper's tool is missing.
        qputenv("BRIMVEL_RESOURCES_DIR", empty.path().toLocal8Bit());
        useModel(QStringLiteral("en_medium"));
        const auto noWhisper = tools.runCLIOnWav(wav);
        QCOMPARE(noWhisper.status, ToolRun::MissingTool);
        QCOMPARE(noWhisper.missing, QStringLiteral("whisper-cli"));

        // A tool that is there but may not be run is missing too, not a tool that failed.
        QTemporaryDir notExecutable;
        QVERIFY(QFile::copy(
            m_fixtures + QStringLiteral("/whisper-cli"), notExecutable.filePath(QStringLiteral("whisper-cli"))));
        // Readable and writable but not executable: the file exists, yet it cannot be started.
        QFile::setPermissions(
            notExecutable.filePath(QStringLiteral("whisper-cli")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("BRIMVEL_RESOURCES_DIR", notExecutable.path().toLocal8Bit());
        // With the model in place, the tool is the only thing that can be missing.
        installWhisperModel();
        useModel(QStringLiteral("en_turbo"));
        const auto notRunnable = tools.runCLIOnWav(wav);
        QCOMPARE(notRunnable.status, ToolRun::MissingTool);
        QCOMPARE(notRunnable.missing, QStringLiteral("whisper-cli"));
        QTRY_VERIFY(hasLogLine(LogLevel::Warn, QStringLiteral("Инструмент распознавания не исполняемый"),
            notExecutable.filePath(QStringLiteral("whisper-cli"))));

        // The Whisper model file was never downloaded.
        qputenv("BRIMVEL_RESOURCES_DIR", m_fixtures.toLocal8Bit());
        // Removes any copy left from before, so the result does not depend on what the models
        // folder already holds.
        QFile::remove(Paths::modelsDir() + QStringLiteral("/ggml-medium-q5_0.bin"));
        useModel(QStringLiteral("en_medium"));
        const auto noModel = tools.runCLIOnWav(wav);
        QCOMPARE(noModel.text, QString());
        QCOMPARE(noModel.status, ToolRun::ModelNotDownloaded);
        QTRY_VERIFY(hasLogLine(LogLevel::Error, QStringLiteral("whisper-cli или модель en_medium не найдены"),
            QStringLiteral("en_medium")));

        // An id the catalogue does not hold yields nothing, silently.
        useModel(QStringLiteral("fr_large"));
        // If a tool ran after all, this reply would give a text and the next check would fail.
        reply(QStringLiteral("default.out"), "text: должно не дойти");
        QCOMPARE(tools.runCLIOnWav(wav).text, QString());
        // The replies folder was emptied before this test, so the missing record covers every run
        // above: none of them started a tool with this chunk.
        QVERIFY(recordedArgs(QStringLiteral("temp_chunk_0")).isEmpty());
    }

    void toolThatCannotStart()
    {
        QTemporaryDir resources;
        TestFiles::write(resources.filePath(QStringLiteral("gigaam.gguf")), "model");
        // The file exists and is executable, so the look-up accepts it. Starting it fails only
        // because its interpreter does not exist, which gives ToolFailed and not MissingTool.
        TestFiles::write(resources.filePath(QStringLiteral("transcribe-cli")), "#!/nonexistent/interpreter\n");
        QFile::setPermissions(
            resources.filePath(QStringLiteral("transcribe-cli")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("BRIMVEL_RESOURCES_DIR", resources.path().toLocal8Bit());
        SpeechTools tools;
        const auto result = tools.runCLIOnWav(chunk());
        QVERIFY(result.text.isEmpty());
        QVERIFY(result.words.isEmpty());
        QCOMPARE(result.status, ToolRun::ToolFailed);
        // The log says why it did not run.
        QTRY_VERIFY(std::ranges::any_of(AppLogger::shared().entries(), [](const LogEntry& e) {
            // Failing runs in other tests log the same message, so the beginning of the details
            // tells this case apart.
            return e.message == QStringLiteral("Инструмент распознавания завершился с ошибкой")
                && e.details.value_or(QString()).startsWith(QStringLiteral("не запустился: "));
        }));
        QVERIFY(tools.runCLIProcess(resources.filePath(QStringLiteral("absent")), {}).isEmpty());
    }

    void argumentsAreNeverShellText()
    {
        SpeechTools tools;
        const QString tricky = QStringLiteral("a b; echo injected $(id) 'q' \"d\" `x` *");
        // A shell would split this at the semicolon, expand $(id), the backquotes and the star,
        // and strip the quotes. The text comes back whole because it travels as one argument. The
        // line end that echo adds is kept, so runCLIProcess does not trim.
        QCOMPARE(tools.runCLIProcess(QStringLiteral("/bin/echo"), { tricky }), tricky + QLatin1Char('\n'));
    }

    void stopKillsTheRunningTool()
    {
        // The .sleep reply keeps the tool running until it is killed.
        reply(QStringLiteral("temp_chunk_0.sleep"), "");
        const QString wav = chunk();
        SpeechTools tools;
        // Starts with a text that is not empty, so the check below can pass only if the run has
        // really returned and replaced it.
        SpeechTools::ChunkResult result { QStringLiteral("unset"), {} };
        // runCLIOnWav blocks until the tool ends, so it needs its own thread while this one calls
        // stop().
        std::thread worker([&] { result = tools.runCLIOnWav(wav); });
        const auto readPid = [this] {
            QFile f(m_replies.filePath(QStringLiteral("temp_chunk_0.pid")));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
        };
        // Stopping before the tool has written its process id would test a run that had not yet
        // begun.
        QTRY_VERIFY(readPid() > 0);
        const pid_t pid = pid_t(readPid());
        tools.stop();
        // The result belongs to the worker until the join, so it may be read only after it.
        worker.join();
        QVERIFY(result.text.isEmpty());
        // Signal 0 sends nothing and only asks whether the process exists. A killed child that
        // nobody has waited for still exists, so this also shows that the runner collected it.
        QVERIFY(::kill(pid, 0) != 0);
        // Once stopped, nothing starts again.
        QFile::remove(m_replies.filePath(QStringLiteral("temp_chunk_0.sleep")));
        // stop() is final for this object: even an unrelated program gives no output afterwards.
        QVERIFY(tools.runCLIProcess(QStringLiteral("/bin/echo"), { QStringLiteral("x") }).isEmpty());
    }
};

QTEST_MAIN(TstSpeechTools)
#include "tst_speech_tools.moc"

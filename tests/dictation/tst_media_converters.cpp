/*
 * Runs generated sound and video samples through the three converters, first one at a time and
 * then chained by MediaConverter, and measures the resulting WAV independently with libsndfile.
 * The chain tries the media framework, then ffmpeg, then libsndfile, and the samples are picked so
 * that a given step is the first able to read them. Small shell scripts take the place of ffmpeg
 * where a test needs a set exit code, a record of the arguments or a process that hangs. Log lines
 * caught by a sink show which way a conversion went.
 */
#include "MediaSamples.h"
#include "common/AppLogger.h"
#include "dictation/AudioFileConverter.h"
#include "dictation/FFmpegConverter.h"
#include "dictation/MediaConverter.h"
#include "dictation/MediaDecoderConverter.h"
#include "dictation/WavFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <sndfile.h>

namespace {

// Holds one call to a log sink, with the fields in the order of the sink's arguments.
struct LogLine {
    QString level, message, details;
};

// What a converted file turned out to be.
struct WavShape {
    // Stays false when the file cannot be opened, and the other fields then keep their zeros.
    bool readable = false;
    bool isFloat = false;
    int rate = 0;
    int channels = 0;
    double seconds = 0;
    double peak = 0;
};

WavShape shapeOf(const QString& path)
{
    WavShape s;
    SF_INFO info {};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return s;
    s.readable = true;
    // WAV has a plain and an extensible header, which libsndfile reports as different types;
    // either will do as long as the samples are float.
    s.isFloat
        = ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX)
        && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.seconds = info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
    // sf_readf_float counts frames, not samples, so the buffer needs 4096 times the channel count:
    // 8192 floats for stereo.
    std::vector<float> buf(size_t(4096) * std::max(1, info.channels));
    sf_count_t n;
    while ((n = sf_readf_float(f, buf.data(), 4096)) > 0)
        for (sf_count_t i = 0; i < n * info.channels; ++i)
            s.peak = std::max(s.peak, double(std::abs(buf[size_t(i)])));
    sf_close(f);
    return s;
}

// Makes an executable shell script to use as an ffmpeg candidate. The file is closed before the
// permissions are set, so the whole body is written out before anything runs it.
bool writeScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\n" + body);
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A sound file format the media framework has no reader for, but libsndfile and ffmpeg do.
bool writeNistTone(const QString& path)
{
    SF_INFO info {};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_NIST | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> samples(8000 * 2);
    // The 16000 samples at 8000 Hz last the 2.0 seconds the tests expect. An amplitude of 8000 out
    // of 32768 is a peak of about 0.24, well above the 0.05 that eachConverter asks for.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(8000 * std::sin(2 * M_PI * 440.0 * double(i) / 8000));
    sf_writef_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    return true;
}

} // namespace

// Qt Test runs initTestCase first and the other slots in the order declared here, which matters
// for the last one. The tests share the samples and one output file, so a test that measures the
// output must not rely on what an earlier one left there.
class TestMediaConverters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachConverter_data();
    void eachConverter();
    void emptyInputGivesEmptyFile();
    void orderStopsAtTheFirstSuccess();
    void ffmpegMissingOrFailingFallsThrough_data();
    void ffmpegMissingOrFailingFallsThrough();
    void ffmpegLinesReachTheAppLog();
    void ffmpegNeverSeesAnOptionLikeName();
    void cancelEndsARunningFFmpeg();
    // Last: it holds for the rest of the process.
    void cancelAllRefusesNewConversions();

private:
    std::unique_ptr<MediaSamples> m_samples;
    QString out() const { return m_samples->path(QStringLiteral("out.wav")); }
};

void TestMediaConverters::initTestCase()
{
    m_samples = std::make_unique<MediaSamples>();
    QVERIFY2(m_samples->isReady(), "ffmpeg or sox could not make the samples");
    QVERIFY(writeNistTone(m_samples->path(QStringLiteral("tone.nist"))));
}

void TestMediaConverters::eachConverter_data()
{
    QTest::addColumn<QString>("converter");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("seconds");

    // The three flags say which converter can read the sample; the seconds count only where one
    // can. The NIST file is the one sound that gets past the media framework, so the later tests
    // use it to reach ffmpeg.
    const struct {
        const char* sample;
        bool decoder, ffmpeg, sndfile;
        double seconds;
    } rows[] = {
        { "stereo44.wav", true, true, true, 3.0 },
        { "tone.mp3", true, true, true, 3.0 },
        { "movie.mp4", true, true, false, 3.0 },
        { "tone.ogg", true, true, true, 3.0 },
        { "tone.nist", false, true, true, 2.0 },
        { "notes.mp3", false, false, false, 0 },
    };
    for (const auto& r : rows) {
        QTest::addRow("decoder %s", r.sample) << "decoder" << r.sample << r.decoder << r.seconds;
        QTest::addRow("ffmpeg %s", r.sample) << "ffmpeg" << r.sample << r.ffmpeg << r.seconds;
        QTest::addRow("sndfile %s", r.sample) << "sndfile" << r.sample << r.sndfile << r.seconds;
    }
}

void TestMediaConverters::eachConverter()
{
    QFETCH(QString, converter);
    QFETCH(QString, sample);
    QFETCH(bool, ok);
    QFETCH(double, seconds);

    // A stale working file from an earlier run must be replaced, never appended to.
    QVERIFY(MediaSamples::writeToneWav(out(), 9.0));
    QList<LogLine> log;
    bool result = false;
    const QString in = m_samples->path(sample);
    if (converter == QLatin1String("decoder")) {
        result = MediaDecoderConverter().convertMediaTo16kHzWav(in, out());
    } else if (converter == QLatin1String("ffmpeg")) {
        FFmpegConverter c;
        c.setLogSink([&](const QString& l, const QString& m, const QString& d) { log.append({ l, m, d }); });
        result = c.convertWithFFmpeg(in, out());
        // One attempt gives exactly one line, whether it worked or not. The macro returns on a
        // mismatch, so log[0] below exists.
        QCOMPARE(log.size(), 1);
        if (ok) {
            QCOMPARE(log[0].message, QStringLiteral("Конвертация аудио выполнена"));
            QVERIFY2(log[0].details.startsWith(QStringLiteral("ffmpeg: /")), qPrintable(log[0].details));
        } else {
            QCOMPARE(log[0].level, QStringLiteral("warn"));
            QCOMPARE(log[0].message, QStringLiteral("ffmpeg не смог конвертировать файл"));
            // Only the start is compared, because the exit code is ffmpeg's own choice. The line
            // carries the bare file name, not the path.
            QVERIFY2(log[0].details.startsWith(sample + QStringLiteral(", exit ")), qPrintable(log[0].details));
        }
    } else {
        result = AudioFileConverter().convertAudioTo16kHzWav(in, out());
    }
    QCOMPARE(result, ok);
    if (!ok)
        return;
    const WavShape s = shapeOf(out());
    QVERIFY(s.readable);
    QVERIFY(s.isFloat);
    QCOMPARE(s.rate, 16000);
    QCOMPARE(s.channels, 1);
    // Codecs pad the start and the end a little; a lost or doubled block would be far off.
    QVERIFY2(std::abs(s.seconds - seconds) < 0.15, qPrintable(QString::number(s.seconds)));
    QVERIFY2(s.peak > 0.05, qPrintable(QStringLiteral("the tone did not survive: peak %1").arg(s.peak)));
}

// A WAV with a header and no frames is valid input and must convert to an equally empty file. The
// output first holds a one-second tone, so a length of 0.0 also proves that it was replaced.
void TestMediaConverters::emptyInputGivesEmptyFile()
{
    const QString in = m_samples->path(QStringLiteral("empty.wav"));
    QVERIFY(MediaSamples::writeToneWav(in, 0.0, 44100, 2));
    QVERIFY(MediaSamples::writeToneWav(out(), 1.0));
    QVERIFY(AudioFileConverter().convertAudioTo16kHzWav(in, out()));
    const WavShape s = shapeOf(out());
    QVERIFY(s.readable);
    QCOMPARE(s.rate, 16000);
    QCOMPARE(s.seconds, 0.0);
}

void TestMediaConverters::orderStopsAtTheFirstSuccess()
{
    // A video whose audio the media framework reads never reaches ffmpeg (which would log either way).
    QList<LogLine> log;
    MediaConverter c;
    c.setLogSink([&](const QString& l, const QString& m, const QString& d) { log.append({ l, m, d }); });
    QCOMPARE(c.convert(m_samples->path(QStringLiteral("movie.mp4")), out()), Conversion::Converted);
    QCOMPARE(log.size(), 0);
    QCOMPARE(shapeOf(out()).rate, 16000);

    // The static entry point the transcription calls goes the same way.
    QCOMPARE(
        MediaConverter::convertToWorkingWav(m_samples->path(QStringLiteral("tone.mp3")), out()), Conversion::Converted);
    QVERIFY(std::abs(shapeOf(out()).seconds - 3.0) < 0.15);
}

void TestMediaConverters::ffmpegMissingOrFailingFallsThrough_data()
{
    QTest::addColumn<QString>("ffmpeg"); // "" = none found
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("details");

    QTest::newRow("missing, sndfile converts") << ""
                                               << "tone.nist" << true << "ffmpeg не найден (встроенный или системный)"
                                               << "tone.nist";
    QTest::newRow("exit 1, sndfile converts") << "exit1"
                                              << "tone.nist" << true << "ffmpeg не смог конвертировать файл"
                                              << "tone.nist, exit 1";
    QTest::newRow("real, converts") << "/usr/bin/ffmpeg"
                                    << "tone.nist" << true << "Конвертация аудио выполнена"
                                    << "ffmpeg: /usr/bin/ffmpeg";
    QTest::newRow("nothing reads it") << "exit1"
                                      << "notes.mp3" << false << "ffmpeg не смог конвертировать файл"
                                      << "notes.mp3, exit 1";
}

void TestMediaConverters::ffmpegMissingOrFailingFallsThrough()
{
    QFETCH(QString, ffmpeg);
    QFETCH(QString, sample);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, details);

    QStringList candidates;
    if (ffmpeg == QLatin1String("exit1")) {
        const QString script = m_samples->path(QStringLiteral("ffmpeg-exit1"));
        // The script runs and fails, unlike a missing program, so the two cases must give
        // different messages.
        QVERIFY(writeScript(script, "exit 1\n"));
        // Only the first program found is tried: the working one after it must stay unused.
        candidates << m_samples->path(QStringLiteral("no-such-ffmpeg")) << script << QStringLiteral("/usr/bin/ffmpeg");
    } else if (ffmpeg.isEmpty()) {
        candidates << m_samples->path(QStringLiteral("no-such-ffmpeg"));
    } else {
        candidates << ffmpeg;
    }
    // With the old output gone, the shape measured below can only come from this conversion.
    QFile::remove(out());
    QList<LogLine> log;
    MediaConverter c;
    c.setFFmpegCandidates(candidates);
    c.setLogSink([&](const QString& l, const QString& m, const QString& d) { log.append({ l, m, d }); });
    QCOMPARE(c.convert(m_samples->path(sample), out()) == Conversion::Converted, ok);
    // A single line also shows that the working ffmpeg listed after the failing script was not
    // tried, as it would have logged too.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].message, message);
    QCOMPARE(log[0].details, details);
    if (ok) {
        const WavShape s = shapeOf(out());
        QCOMPARE(s.rate, 16000);
        // The limit is tighter than in eachConverter because this sample is plain PCM, without
        // codec padding.
        QVERIFY(std::abs(s.seconds - 2.0) < 0.05);
    }
}

void TestMediaConverters::ffmpegLinesReachTheAppLog()
{
    // Once per file that gets as far as ffmpeg.
    MediaConverter c;
    // No sink is set here, so the lines have to go to the shared AppLogger. Earlier tests that
    // miss ffmpeg set their own sink and add nothing to the count.
    c.setFFmpegCandidates({ m_samples->path(QStringLiteral("no-such-ffmpeg")) });
    QCOMPARE(c.convert(m_samples->path(QStringLiteral("tone.nist")), out()), Conversion::Converted);
    QCOMPARE(c.convert(m_samples->path(QStringLiteral("tone.nist")), out()), Conversion::Converted);
    auto matching = [] {
        int n = 0;
        for (const LogEntry& e : AppLogger::shared().entries())
            n += e.level == LogLevel::Warn && e.source == QLatin1String("Import")
                && e.message == QStringLiteral("ffmpeg не найден (встроенный или системный)")
                && e.details == QStringLiteral("tone.nist");
        return n;
    };
    QTRY_COMPARE(matching(), 2);
}

void TestMediaConverters::ffmpegNeverSeesAnOptionLikeName()
{
    // A relative name that looks like an option reaches ffmpeg as an absolute path.
    const QString script = m_samples->path(QStringLiteral("ffmpeg-args"));
    const QString argsFile = m_samples->path(QStringLiteral("args.txt"));
    // The script writes each argument on its own line and then exits with 3, which makes the
    // conversion fail but leaves the arguments to read.
    QVERIFY(
        writeScript(script, "for a in \"$@\"; do echo \"$a\"; done > '" + QFile::encodeName(argsFile) + "'\nexit 3\n"));
    // The relative names below resolve against this folder. The change lasts for the whole
    // process, so later tests must keep using full paths.
    QVERIFY(QDir::setCurrent(m_samples->dir()));
    QVERIFY(m_samples->writeText(QStringLiteral("-i.mp3"), "x"));
    QList<LogLine> log;
    FFmpegConverter c;
    c.setCandidates({ script });
    c.setLogSink([&](const QString& l, const QString& m, const QString& d) { log.append({ l, m, d }); });
    QVERIFY(!c.convertWithFFmpeg(QStringLiteral("-i.mp3"), QStringLiteral("out.wav")));
    QFile f(argsFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first -i is the real option; the input named -i.mp3 must follow as a full path beginning
    // with a slash. The output name is made absolute in the same way.
    const QStringList expected { QStringLiteral("-i"), m_samples->path(QStringLiteral("-i.mp3")), QStringLiteral("-vn"),
        QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"), QStringLiteral("1"),
        QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), m_samples->path(QStringLiteral("out.wav")),
        QStringLiteral("-y") };
    QCOMPARE(args, expected);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].details, QStringLiteral("-i.mp3, exit 3"));
}

void TestMediaConverters::cancelEndsARunningFFmpeg()
{
    const QString script = m_samples->path(QStringLiteral("ffmpeg-slow"));
    const QString started = m_samples->path(QStringLiteral("ffmpeg-slow.started"));
    // The script's own path plus .started is the file the test waits for. With exec, sleep takes
    // over the shell's process, so ending the child ends the sleep too and leaves nothing behind.
    QVERIFY(writeScript(script, "touch \"$0.started\"\nexec sleep 60\n"));
    auto cancel = std::make_shared<ConversionCancel>();
    // Starts as true, so the false checked at the end has to come from the converter. It is read
    // only after the worker has finished.
    bool result = true;
    QThread* worker = QThread::create([&] {
        FFmpegConverter c(cancel);
        c.setCandidates({ script });
        c.setLogSink([](const QString&, const QString&, const QString&) {});
        result = c.convertWithFFmpeg(m_samples->path(QStringLiteral("tone.mp3")), out());
    });
    worker->start();
    QTRY_VERIFY(QFile::exists(started)); // the cancel meets a running child
    cancel->cancel();
    // Without the cancel the child would run for a minute and this would hit the test's time limit.
    QVERIFY(worker->wait(20000));
    delete worker;
    QVERIFY(!result);
}

void TestMediaConverters::cancelAllRefusesNewConversions()
{
    // Unlike the token in the test before, this reaches converters that were given none, including
    // a separate AudioFileConverter. Both samples converted in earlier tests, so the refusals here
    // come from the cancel and not from the files.
    MediaConverter::cancelAll();
    QCOMPARE(
        MediaConverter::convertToWorkingWav(m_samples->path(QStringLiteral("tone.mp3")), out()), Conversion::Cancelled);
    QVERIFY(!AudioFileConverter().convertAudioTo16kHzWav(m_samples->path(QStringLiteral("stereo44.wav")), out()));
}

QTEST_GUILESS_MAIN(TestMediaConverters)
#include "tst_media_converters.moc"

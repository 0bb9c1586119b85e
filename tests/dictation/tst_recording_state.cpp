/*
 * Drives an AudioCapture through start, stop, cancel, device loss, permission answers and
 * destruction, with a fake capture session in place of a sound server. Before each test init()
 * builds a fresh engine and its collaborators, and cleanup() takes them down with the engine
 * first, because the engine was given plain pointers to the others. A test pushes PCM blocks or a
 * removal signal in at one end and reads sounds, capsule state, log lines and handed-over
 * recordings at the other. Stopped recordings are handed over on another thread, so a test calls
 * waitForHandOvers() before it counts them.
 */
#include "FakeCaptureSession.h"
#include "common/AppLogger.h"
#include "dictation/AudioCapture.h"
#include "dictation/Recorder.h"
#include "dictation/WavFile.h"
#include "platform/pulse/PulseSources.h"
#include "support/AudioCaptureTestAccess.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingTranscriber.h"
#include "support/TestFiles.h"
#include "support/TestRecordingDevices.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <mutex>

using Sound = EngineFeedback::Sound;
using Capsule = RecordingFeedback::Capsule;

namespace {

// 48000 Hz stereo 16-bit, as a USB microphone might deliver it: a 440 Hz tone at half scale.
QAudioFormat deviceFormat()
{
    QAudioFormat f;
    f.setSampleFormat(QAudioFormat::Int16);
    f.setSampleRate(48000);
    f.setChannelCount(2);
    return f;
}

// The phase follows startFrame, so consecutive blocks join into one unbroken tone. A 480-frame
// block holds 4.4 periods of 440 Hz; starting each block at phase zero would put a jump at every
// seam.
QByteArray toneBlock(int frames, int startFrame, double amplitude)
{
    // Four bytes a frame: two channels of 16 bits, which must match deviceFormat().
    QByteArray b(frames * 4, '\0');
    auto* p = reinterpret_cast<qint16*>(b.data());
    for (int i = 0; i < frames; ++i) {
        // Amplitude must stay within 0 to 1 for the product to fit 16 bits; 0.9 peaks at about
        // 29490.
        const qint16 v = qint16(amplitude * 32767 * std::sin(2 * M_PI * 440 * (startFrame + i) / 48000.0));
        p[2 * i] = v;
        p[2 * i + 1] = v;
    }
    return b;
}

// The "fmt " chunk's format tag and bits per sample, found by walking the chunks.
std::pair<int, int> wavSampleFormat(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { -1, -1 };
    const QByteArray d = f.readAll();
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
    qsizetype pos = 12;
    while (pos + 8 <= d.size()) {
        const QByteArray id = d.mid(pos, 4);
        const quint32 len = qFromLittleEndian<quint32>(d.constData() + pos + 4);
        // The chunk's data begins 8 bytes after its id. The format tag is its first field and the
        // bits per sample lie 14 bytes further in, hence 8 and 22.
        if (id == "fmt ")
            return { qFromLittleEndian<quint16>(d.constData() + pos + 8),
                qFromLittleEndian<quint16>(d.constData() + pos + 22) };
        // RIFF chunks are padded to an even length: a chunk of 5 bytes moves the position by 8 + 5
        // + 1 = 14.
        pos += 8 + len + (len & 1);
    }
    // A pair no real file has, so a missing chunk or an unreadable file fails the comparison in
    // the test.
    return { -1, -1 };
}

// A transcriber that holds a recording until it is told to shut down, the way the engine's own
// transcription holds it while a tool runs. It notes whether it was still busy when the engine was gone.
class HoldingTranscriber : public Transcriber {
public:
    // Atomic because the test's thread polls both flags without taking the mutex.
    std::atomic<bool> busy { false };
    std::atomic<bool> shutdownAsked { false };

    void transcribeRecording(const QString&, double) override
    {
        std::unique_lock lock(m_mutex);
        busy = true;
        m_changed.notify_all();
        // The predicate covers a release that came before the call: m_released is never reset, so
        // a later call passes straight through instead of blocking for good.
        m_changed.wait(lock, [this] { return m_released; });
        // Cleared with the mutex held, then announced, because the destructor may be waiting on
        // this very change.
        busy = false;
        m_changed.notify_all();
    }
    void transcribeImport(const QString&, std::function<void()> completion) override { completion(); }
    void shutdown() override
    {
        // Set apart from release(), which the destructor calls too, so the flag proves that the
        // engine itself asked for the shutdown.
        shutdownAsked = true;
        release();
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Lets a call still inside go, and waits until it has left.
    ~HoldingTranscriber() override
    {
        release();
        std::unique_lock lock(m_mutex);
        // Without this wait the mutex and the condition variable could be destroyed while a pool
        // thread still uses them.
        m_changed.wait(lock, [this] { return !busy; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

} // namespace

class TstRecordingState : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingFeedback> feedback;
    std::unique_ptr<TestRecordingDevices> devices;
    std::unique_ptr<RecordingTranscriber> transcriber;
    std::unique_ptr<AudioCapture> engine;
    // Shared with every fake session the devices hand out, so a test can feed sound and read the
    // start and stop counts without holding the session itself.
    std::shared_ptr<FakeCaptureControl> capture;

    // The recordings handed over to be transcribed.
    int runs() const { return int(transcriber->recordings().size()); }

    QList<Sound> playedSounds() const { return feedback->sounds; }
    // Number of log entries at the end of init(). The log lists the newest entry first, so the
    // entries added since then are the ones at the front.
    qsizetype m_logBaseline = 0;
    // "LEVEL message" of the lines logged since init(), oldest first.
    QStringList newLogLines()
    {
        QCoreApplication::processEvents();
        const QList<LogEntry> all = AppLogger::shared().entries();
        QStringList out;
        // Walks from the oldest new entry to the newest. With a baseline of 10 and 12 entries now,
        // it visits index 1, then 0.
        for (qsizetype i = all.size() - m_logBaseline - 1; i >= 0; --i) {
            const LogEntry& e = all[i];
            if (e.source != QLatin1String("Recording"))
                continue;
            const char* level = e.level == LogLevel::Info ? "INFO" : e.level == LogLevel::Warn ? "WARN" : "ERROR";
            out << QString::fromLatin1(level) + QLatin1Char(' ') + e.message;
        }
        return out;
    }
    Capsule capsule() const { return feedback->capsule; }

private Q_SLOTS:
    void init()
    {
        feedback = std::make_unique<RecordingFeedback>();
        capture = std::make_shared<FakeCaptureControl>();
        devices = std::make_unique<TestRecordingDevices>();
        devices->device
            = MicrophoneDevice { QStringLiteral("usb_mic"), QStringLiteral("USB Mic"), QStringLiteral("usb"), {} };
        // The factory below captures this copy by value, so it keeps the control alive on its own
        // and does not reach into the test object.
        auto control = capture;
        devices->sessions = [control] { return std::make_unique<FakeCaptureSession>(control); };
        transcriber = std::make_unique<RecordingTranscriber>();
        engine = std::make_unique<AudioCapture>(EngineLinks {
            .feedback = feedback.get(), .recordingDevices = devices.get(), .transcriber = transcriber.get() });
        // Whatever construction has queued runs before the baseline is taken, so its log lines do
        // not count as the test's.
        QCoreApplication::processEvents();
        m_logBaseline = AppLogger::shared().entries().size();
    }

    void cleanup()
    {
        // Some tests end while still recording, such as the removal of a device that is not in
        // use, and so does one whose check fails early.
        if (engine->isRecording())
            engine->cancelRecording();
        // A hand-over still running calls the transcriber, so it has to end before anything is
        // destroyed.
        engine->recorder().waitForHandOvers();
        engine.reset();
        transcriber.reset();
        devices.reset();
        feedback.reset();
    }

    void recordsConvertedAudioAndHandsItOver()
    {
        const QString path
            = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("brimvel/temp_record.wav"));
        {
            // A leftover of an earlier recording: it must be replaced, not appended to.
            QFile old(path);
            // The 5000 bytes are not a WAV file; if they survived at the front, opening the result
            // below would fail.
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(5000, 'x'));
        }

        engine->toggleRecording();
        QVERIFY(engine->isRecording());
        QCOMPARE(capture->starts, 1);
        QCOMPARE(capture->lastDeviceUid, QStringLiteral("usb_mic"));
        QCOMPARE(playedSounds(), QList<Sound> { Sound::Start });
        QCOMPARE(capsule(), Capsule::Recording);

        // Half a second of loud 48 kHz stereo, in 10 ms blocks.
        for (int i = 0; i < 50; ++i)
            capture->feed(toneBlock(480, i * 480, 0.9), deviceFormat());
        // The level reaches the capsule through the 20 Hz tick.
        QTRY_VERIFY(feedback->loudestBarSeen > 0.5f);

        engine->toggleRecording();
        // At once, within this turn of the event loop.
        QVERIFY(!engine->isRecording());
        // Stopping marks the engine busy at once, before the hand-over has ended; this is what
        // makes it refuse another start.
        QVERIFY(engine->isProcessingFile());
        QCOMPARE(capsule(), Capsule::Idle);
        QCOMPARE(capture->stops, 1);
        engine->recorder().waitForHandOvers();
        QCOMPARE(runs(), 1);
        QCOMPARE(transcriber->recordings().constLast().path, path);
        QCOMPARE(newLogLines(),
            (QStringList { QStringLiteral("INFO Запись началась"), QStringLiteral("INFO Запись остановлена") }));
        QCoreApplication::processEvents();
        // The newest entry comes first, so this is the line about the stop.
        const LogEntry stopLine = AppLogger::shared().entries().first();
        QVERIFY2(stopLine.details.value_or(QString()).startsWith(QStringLiteral("длительность 0."))
                && stopLine.details->endsWith(QStringLiteral(" с, цель вставки: ?")),
            qPrintable(stopLine.details.value_or(QString())));

        WavReader wav;
        QVERIFY2(wav.open(path), qPrintable(wav.errorString()));
        QCOMPARE(wav.sampleRate(), 16000);
        QCOMPARE(wav.channels(), 1);
        QCOMPARE(wavSampleFormat(path), std::make_pair(3, 32)); // IEEE float, 32 bits
        // 50 blocks of 480 frames are 24000 frames at 48 kHz, half a second, so 8000 frames at 16
        // kHz. The conversion may hold back fewer than 200 of them but must not add any.
        QVERIFY2(wav.frames() > 7800 && wav.frames() <= 8000, qPrintable(QString::number(wav.frames())));
        std::vector<float> samples(size_t(wav.frames()));
        QCOMPARE(wav.read(samples.data(), wav.frames()), wav.frames());
        double sq = 0;
        // The first 2000 samples, an eighth of a second, are left out so that the start of the
        // conversion does not weigh on the level.
        for (size_t i = 2000; i < samples.size(); ++i)
            sq += double(samples[i]) * samples[i];
        const double rms = std::sqrt(sq / double(samples.size() - 2000));
        // A sine of amplitude 0.9 has an RMS of about 0.636. Both channels carry the same signal,
        // so mixing down to mono must keep that level; adding them without halving would not.
        QVERIFY2(std::fabs(rms - 0.9 / std::sqrt(2.0)) < 0.02, qPrintable(QString::number(rms)));
    }

    void refusesWhileATranscriptionRuns()
    {
        // Sets the busy flag directly, so the refusal is tested without a transcription having to
        // run.
        AudioCaptureTestAccess::setIsProcessingFile(*engine, true);
        engine->toggleRecording();
        QVERIFY(!engine->isRecording());
        QCOMPARE(capture->starts, 0);
        QCOMPARE(playedSounds(), QList<Sound> { Sound::Cancel });

        engine->setSoundEnabled(false);
        engine->toggleRecording();
        // Still the one sound from the first refusal: the second is silent with sounds off.
        QCOMPARE(feedback->sounds.size(), 1);
        engine->setSoundEnabled(true);
    }

    void doesNotStart_data()
    {
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<bool>("failStart");
        QTest::addColumn<int>("authorization");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("warning"); // the capsule's, empty for none
        QTest::newRow("no microphone") << true << false << int(MicrophoneAuthorization::Authorized)
                                       << QStringList { QStringLiteral("WARN Нет доступного микрофона для записи") }
                                       << QStringLiteral("noMicrophone");
        QTest::newRow("capture refused") << false << true << int(MicrophoneAuthorization::Authorized)
                                         << QStringList { QStringLiteral("ERROR Не удалось запустить захват аудио") }
                                         << QStringLiteral("microphoneFailed");
        // A refusal of access ends quietly: no log line and no capsule warning, unlike the two
        // rows above.
        QTest::newRow("access denied") << false << false << int(MicrophoneAuthorization::Denied) << QStringList {}
                                       << QString();
        QTest::newRow("access restricted")
            << false << false << int(MicrophoneAuthorization::Restricted) << QStringList {} << QString();
    }
    void doesNotStart()
    {
        QFETCH(bool, noDevice);
        QFETCH(bool, failStart);
        QFETCH(int, authorization);
        QFETCH(QStringList, log);
        QFETCH(QString, warning);
        if (noDevice)
            devices->device.reset();
        capture->failStart = failStart;
        devices->status = MicrophoneAuthorization(authorization);

        engine->toggleRecording();
        QCoreApplication::processEvents();
        QVERIFY(!engine->isRecording());
        QVERIFY(!engine->isProcessingFile());
        QVERIFY(feedback->sounds.isEmpty());
        QCOMPARE(capsule(), warning.isEmpty() ? Capsule::Idle : Capsule::Warning);
        QCOMPARE(feedback->warning, warning);
        QVERIFY(!engine->recorder().isCapturing());
        QVERIFY(!engine->recorder().isMetering());
        // Only the refused capture gets as far as the session's start; the other rows end before
        // it.
        QCOMPARE(capture->starts, failStart ? 1 : 0);
        QCOMPARE(newLogLines(), log);
    }

    void cancelEndsWithoutTranscribing()
    {
        engine->toggleRecording();
        QVERIFY(engine->isRecording());
        // Drops the start sound, so that the comparison below sees the cancel alone.
        feedback->sounds.clear();

        // Esc on our own window is seen by both monitors: one cancel.
        engine->cancelRecording();
        engine->cancelRecording();
        QCOMPARE(playedSounds(), QList<Sound> { Sound::Cancel });
        QCOMPARE(capture->stops, 1);
        // Polled, because a cancel may take effect only after a turn of the event loop, whereas a
        // stop is checked at once.
        QTRY_VERIFY(!engine->isRecording());
        QCOMPARE(capsule(), Capsule::Idle);
        QVERIFY(!engine->isProcessingFile());
        engine->recorder().waitForHandOvers();
        QCOMPARE(runs(), 0);

        // Esc with no recording: nothing.
        engine->cancelRecording();
        QCOMPARE(feedback->sounds.size(), 1);
    }

    void doublePressStartsOneTranscription()
    {
        engine->toggleRecording();
        feedback->sounds.clear();
        engine->toggleRecording();
        // Third press: the first started, the second stopped, and this one meets a busy engine, so
        // it is refused with the Cancel sound and starts nothing.
        engine->toggleRecording();
        engine->recorder().waitForHandOvers();
        QCoreApplication::processEvents();
        QCOMPARE(runs(), 1);
        QCOMPARE(capture->starts, 1);
        QCOMPARE(playedSounds(), QList<Sound> { Sound::Cancel });
    }

    void aTapIsStillHandedOver()
    {
        // Start and stop fall in the same turn and no sound is fed in between; even so the
        // recording must reach the transcriber.
        engine->startRecording([] { return true; });
        engine->stopRecording();
        engine->recorder().waitForHandOvers();
        QCOMPARE(runs(), 1);
    }

    void deviceDisappearing_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("cancels");
        QTest::newRow("another device") << QStringLiteral("bluez_source.headset") << false;
        QTest::newRow("the device in use") << QStringLiteral("usb_mic") << true;
    }
    void deviceDisappearing()
    {
        QFETCH(QString, removed);
        QFETCH(bool, cancels);
        engine->toggleRecording();
        feedback->sounds.clear();
        PulseSource gone;
        gone.name = removed;
        gone.description = QStringLiteral("Gone");
        // Emitted by hand on the shared object, so the engine's reaction is tested without a
        // server removing anything.
        Q_EMIT PulseSources::shared().sourceRemoved(gone);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(engine->isRecording(), !cancels);
        QCOMPARE(playedSounds(), cancels ? QList<Sound> { Sound::Cancel } : QList<Sound> {});
        const QStringList lines = newLogLines();
        QCOMPARE(lines.contains(QStringLiteral("WARN Микрофон отключён во время записи — запись отменена")), cancels);
        QCOMPARE(lines.contains(QStringLiteral("INFO Запись отменена")), cancels);
        QCOMPARE(feedback->warning, cancels ? QStringLiteral("microphoneLost") : QString());
        QCOMPARE(feedback->reports.eventNames().contains(QStringLiteral("mic_disconnected_mid_recording")), cancels);
        engine->recorder().waitForHandOvers();
        // Zero in both rows: a cancelled recording is not handed over, and the other one is still
        // running until cleanup() cancels it.
        QCOMPARE(runs(), 0);
    }

    // The engine goes only once the hand-over of a stopped recording, which runs on a pool and calls the
    // transcriber, has ended: the transcriber is told to shut down and the engine waits for the call.
    void destroyedWhileARecordingIsHandedOver()
    {
        // Declared before the engine, so it outlives it even when a failed check leaves the test
        // early.
        HoldingTranscriber holding;
        auto handing = std::make_unique<AudioCapture>(
            EngineLinks { .feedback = feedback.get(), .recordingDevices = devices.get(), .transcriber = &holding });
        handing->toggleRecording();
        handing->toggleRecording();
        // Once busy is set the call is known to be inside the transcriber, so the reset below
        // really meets a hand-over in progress.
        QTRY_VERIFY(holding.busy);
        // Nothing else releases the transcriber here, so an engine that waited without asking for
        // the shutdown first would hang on this line.
        handing.reset();
        QVERIFY(holding.shutdownAsked);
        QVERIFY(!holding.busy);
    }

    // The same with the engine's own transcription, its tool still running: the tool is killed and the engine
    // goes without anything left calling into it (the sanitizer build watches this one).
    void destroyedWhileItsToolRuns()
    {
        QTemporaryDir replies;
        TestFiles::write(replies.filePath(QStringLiteral("temp_chunk_0.sleep")), "");
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
        qputenv("BRIMVEL_STANDIN_REPLIES", replies.path().toLocal8Bit());
        // No transcriber is given, so the engine uses its own. The environment above is set before
        // it is built.
        auto own = std::make_unique<AudioCapture>(
            EngineLinks { .feedback = feedback.get(), .recordingDevices = devices.get() });
        own->toggleRecording();
        for (int i = 0; i < 50; ++i)
            capture->feed(toneBlock(480, i * 480, 0.5), deviceFormat());
        own->toggleRecording();
        // Gives 0 until the tool has written its process id, which lets the check below poll for
        // the tool's start.
        const auto toolPid = [&replies] {
            QFile f(replies.filePath(QStringLiteral("temp_chunk_0.pid")));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
        };
        QTRY_VERIFY(toolPid() > 0);
        own.reset();
        // Signal 0 delivers nothing and only asks whether the process exists. A killed child that
        // nobody has waited for still counts as existing, so this also requires it to have been
        // reaped.
        QVERIFY(::kill(pid_t(toolPid()), 0) != 0);
    }

    void permissionAnswer_data()
    {
        QTest::addColumn<bool>("heldAtAnswer");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("records");
        QTest::newRow("granted while held") << true << true << 1 << true;
        QTest::newRow("key released before the grant") << false << true << 1 << false;
        QTest::newRow("refused") << true << false << 1 << false;
        QTest::newRow("two answers, one recording") << true << true << 2 << true;
    }
    void permissionAnswer()
    {
        QFETCH(bool, heldAtAnswer);
        QFETCH(bool, granted);
        QFETCH(int, answers);
        QFETCH(bool, records);
        // While access is undecided, a start only leaves a request in the list and waits for the
        // answer.
        devices->status = MicrophoneAuthorization::NotDetermined;
        QList<std::function<void(bool)>>* pending = &devices->accessRequests;

        // Shared with the callbacks, so the engine sees the key's state at the moment of the
        // answer, not at the press. This is what the "key released before the grant" row depends
        // on.
        auto held = std::make_shared<bool>(true);
        for (int i = 0; i < answers; ++i)
            engine->startRecording([held] { return *held; });
        QCOMPARE(pending->size(), answers);
        QVERIFY(!engine->isRecording());
        QVERIFY(feedback->sounds.isEmpty());

        *held = heldAtAnswer;
        // Changed before the answers are given, so an engine that looks at the status again finds
        // it in agreement with the grant.
        if (granted)
            devices->status = MicrophoneAuthorization::Authorized;
        // The answer comes on another thread.
        std::thread([pending, granted] {
            for (auto& answer : *pending)
                answer(granted);
        }).join();
        // The answers are queued to the main thread by now.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(engine->isRecording(), records);
        // With two granted answers the count is still 1: the second finds a recording already
        // running.
        QCOMPARE(capture->starts, records ? 1 : 0);
    }
};

QTEST_MAIN(TstRecordingState)
#include "tst_recording_state.moc"

#include "common/AppLogger.h"
#include "dictation/AudioCapture.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/Recorder.h"
#include "dictation/WavFile.h"
#include "platform/pulse/PulseSources.h"
#include "support/PulseTools.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingTranscriber.h"
#include "support/TestRecordingDevices.h"

#include <QProcess>
#include <QtTest>
#include <atomic>
#include <cmath>

// Recording through the test run's own sound server: a pipe microphone fed in real time with a 440 Hz
// tone of amplitude 0.5, and extra sources made here and removed in the middle of a recording.
class TstRecordingPulse : public QObject {
    Q_OBJECT

    QProcess m_feeder;
    QString m_pipeModule;
    QString m_extraSinkModule, m_extraMicModule, m_otherSinkModule, m_otherMicModule;

    struct Run {
        std::unique_ptr<RecordingFeedback> feedback = std::make_unique<RecordingFeedback>();
        std::unique_ptr<TestRecordingDevices> devices = std::make_unique<TestRecordingDevices>();
        std::unique_ptr<RecordingTranscriber> transcriber = std::make_unique<RecordingTranscriber>();
        std::unique_ptr<AudioCapture> engine;
        int handed() const { return int(transcriber->recordings().size()); }
    };
    // The real capture session; the device the microphone store resolves, or the one named.
    Run makeEngine(std::optional<QString> uid = std::nullopt)
    {
        Run run;
        if (uid)
            run.devices->device = MicrophoneDevice { *uid, *uid, {}, {} };
        run.engine = std::make_unique<AudioCapture>(EngineLinks { .feedback = run.feedback.get(),
            .recordingDevices = uid ? run.devices.get() : nullptr,
            .transcriber = run.transcriber.get() });
        return run;
    }

    static bool loggedCancel()
    {
        const QList<LogEntry> entries = AppLogger::shared().entries();
        return std::any_of(entries.begin(), entries.end(), [](const LogEntry& e) {
            return e.source == QStringLiteral("Recording") && e.message == QStringLiteral("Запись отменена");
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Made before the media layer first lists the devices.
        const QString fifo = QDir(qEnvironmentVariable("BRIMVEL_TEST_ROOT")).filePath(QStringLiteral("mic.fifo"));
        m_pipeModule = PulseTools::pactl(
            { QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("file=") + fifo,
                QStringLiteral("source_name=pipe_mic"), QStringLiteral("format=s16le"), QStringLiteral("rate=16000"),
                QStringLiteral("channels=1"), QStringLiteral("source_properties=device.description=PipeMic") });
        QVERIFY(!m_pipeModule.isEmpty());
        // ffmpeg's sine is at 1/8 of full scale; ×4 gives 0.5. Paced in real time like a microphone.
        m_feeder.start(QStringLiteral("ffmpeg"),
            { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:sample_rate=16000,volume=4"), QStringLiteral("-t"),
                QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                QStringLiteral("1"), QStringLiteral("-y"), fifo });
        QVERIFY(m_feeder.waitForStarted());
        m_extraSinkModule = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=extra_sink") });
        m_extraMicModule = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
            QStringLiteral("master=extra_sink.monitor"), QStringLiteral("source_name=extra_mic"),
            QStringLiteral("source_properties=device.description=ExtraMic") });
        m_otherSinkModule = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=other_sink") });
        m_otherMicModule = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
            QStringLiteral("master=other_sink.monitor"), QStringLiteral("source_name=other_mic") });
        QVERIFY(!m_extraMicModule.isEmpty() && !m_otherMicModule.isEmpty());
        // The sources are watched from the libpulse thread once its connect is done.
        QTRY_VERIFY(PulseSources::shared().isConnected());
    }

    void theDefaultMicrophoneIsTheServerDefault()
    {
        const auto device = MicrophoneStore::shared().resolveDevice();
        QVERIFY(device);
        QCOMPARE(device->uid, QStringLiteral("brimvel_sine"));
    }

    void twoSecondsOfAMicrophone()
    {
        Run run = makeEngine(QStringLiteral("pipe_mic"));
        QElapsedTimer wall;
        wall.start();
        run.engine->startRecording();
        QVERIFY(run.engine->isRecording());
        QCOMPARE(run.engine->recorder().currentDeviceUID().value_or(QString()), QStringLiteral("pipe_mic"));
        // The tone (RMS 0.35, about -9 dB) lifts the bars well above the idle height.
        QTRY_VERIFY(run.feedback->loudestBarSeen > 0.5f);
        // Two seconds of sound in the file (16000 float samples a second after a header of under 100
        // bytes), however long the machine took to start the capture.
        const QString path
            = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("brimvel/temp_record.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() >= 100 + 2 * 16000 * 4, 10000);
        QTRY_VERIFY(run.feedback->elapsedSeconds >= 2);
        run.engine->stopRecording();
        const double recorded = double(wall.elapsed()) / 1000.0;
        run.engine->recorder().waitForHandOvers();
        QCOMPARE(run.handed(), 1);

        WavReader wav;
        QVERIFY2(wav.open(path), qPrintable(wav.errorString()));
        QCOMPARE(wav.sampleRate(), 16000);
        QCOMPARE(wav.channels(), 1);
        // No more sound than the time it ran, plus what the microphone's pipe may hold: on a busy machine
        // up to two seconds of the feeder's tone wait there, unread by the server, and arrive at once.
        QVERIFY2(wav.durationSeconds() > 1.8 && wav.durationSeconds() < recorded + 2.5,
            qPrintable(QStringLiteral("%1 s of sound in %2 s").arg(wav.durationSeconds()).arg(recorded)));
        std::vector<float> s(size_t(wav.frames()));
        QCOMPARE(wav.read(s.data(), wav.frames()), wav.frames());
        double sq = 0;
        int crossings = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            sq += double(s[i]) * s[i];
            crossings += (s[i - 1] < 0) != (s[i] < 0);
        }
        const double rms = std::sqrt(sq / double(s.size() - 1));
        const double hz = crossings / 2.0 / wav.durationSeconds();
        QVERIFY2(std::fabs(rms - 0.5 / std::sqrt(2.0)) < 0.02, qPrintable(QString::number(rms)));
        QVERIFY2(std::fabs(hz - 440) < 5, qPrintable(QString::number(hz)));
    }

    void removingAnotherSourceChangesNothing()
    {
        Run run = makeEngine(QStringLiteral("extra_mic"));
        run.engine->startRecording();
        QVERIFY(run.engine->isRecording());
        // The engine hears of a removal in the same turn as this spy, connected after it.
        QSignalSpy removed(&PulseSources::shared(), &PulseSources::sourceRemoved);
        PulseTools::pactl({ QStringLiteral("unload-module"), m_otherMicModule });
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().value<PulseSource>().name, QStringLiteral("other_mic"));
        QVERIFY(run.engine->isRecording());
        run.engine->cancelRecording();
        QTRY_VERIFY(!run.engine->isRecording());
    }

    void removingTheSourceInUseCancels()
    {
        Run run = makeEngine(QStringLiteral("extra_mic"));
        // The source goes while its sound is really arriving.
        TestRecordingDevices& devices = *run.devices;
        run.engine->startRecording();
        QVERIFY(run.engine->isRecording());
        QCOMPARE(run.engine->recorder().currentDeviceUID().value_or(QString()), QStringLiteral("extra_mic"));
        QTRY_VERIFY(devices.firstBlocks.load() > 0);
        PulseTools::pactl({ QStringLiteral("unload-module"), m_extraMicModule });
        QTRY_VERIFY_WITH_TIMEOUT(!run.engine->isRecording(), 5000);
        QVERIFY(!run.engine->recorder().isCapturing());
        // The capsule does not just vanish: it says why the recording ended.
        QTRY_COMPARE(run.feedback->capsule, RecordingFeedback::Capsule::Warning);
        QCOMPARE(run.feedback->warning, QStringLiteral("microphoneLost"));
        QCOMPARE(run.feedback->capsuleCalls.mid(run.feedback->capsuleCalls.size() - 2),
            QStringList({ QStringLiteral("hide"), QStringLiteral("showWarning microphoneLost") }));
        QTRY_VERIFY(loggedCancel());
        run.engine->recorder().waitForHandOvers();
        QCOMPARE(run.handed(), 0);
        QVERIFY(!run.engine->isProcessingFile());
    }

    void aSourceTheServerDoesNotHaveFailsToStart()
    {
        Run run = makeEngine(QStringLiteral("no_such_source"));
        run.engine->startRecording();
        QVERIFY(!run.engine->isRecording());
        QVERIFY(!run.engine->recorder().isCapturing());
        QTRY_COMPARE(run.feedback->warning, QStringLiteral("noMicrophone"));
    }

    // Last: takes every microphone off the server.
    void noMicrophoneAtAll()
    {
        const QStringList modules
            = PulseTools::pactl({ QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules") })
                  .split(QLatin1Char('\n'));
        for (const QString& line : modules) {
            if (line.contains(QStringLiteral("module-sine-source"))
                || line.contains(QStringLiteral("module-pipe-source")))
                PulseTools::pactl({ QStringLiteral("unload-module"), line.section(QLatin1Char('\t'), 0, 0) });
        }
        QTRY_VERIFY(!MicrophoneStore::shared().resolveDevice());
        Run run = makeEngine();
        run.engine->startRecording();
        QVERIFY(!run.engine->isRecording());
        QTRY_COMPARE(run.feedback->warning, QStringLiteral("noMicrophone"));
        QCOMPARE(run.feedback->capsule, RecordingFeedback::Capsule::Warning);
    }

    void cleanupTestCase()
    {
        m_feeder.kill();
        m_feeder.waitForFinished();
        PulseTools::pactl({ QStringLiteral("unload-module"), m_pipeModule });
        PulseTools::pactl({ QStringLiteral("unload-module"), m_extraSinkModule });
        PulseTools::pactl({ QStringLiteral("unload-module"), m_otherSinkModule });
    }
};

QTEST_MAIN(TstRecordingPulse)
#include "tst_recording_pulse.moc"

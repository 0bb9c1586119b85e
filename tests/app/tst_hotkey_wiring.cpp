#include "app/AppDelegate.h"
#include "app/HotKeyWiring.h"
#include "app/NativeHotKeyManager.h"
#include "app/PermissionManager.h"
#include "common/AppLogger.h"
#include "dictation/AudioCapture.h"
#include "dictation/FakeCaptureSession.h"
#include "dictation/Recorder.h"
#include "platform/test/TestHotKeyBackend.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingTranscriber.h"
#include "support/TestRecordingDevices.h"

#include <QKeyEvent>
#include <QtTest>
#include <future>

namespace {

// The engine as the wiring sees it: it records the calls, and its start honours the condition the way
// the recording engine does (tested when it begins, and again when it begins after a delay).
struct FakeEngine {
    bool recording = false;
    QStringList calls;
    std::function<bool()> pendingCondition;

    HotKeyWiring::Engine controls()
    {
        return {
            [this] { return recording; },
            [this] {
                calls << QStringLiteral("toggle");
                recording = !recording;
            },
            [this](std::function<bool()> whileHeld) {
                calls << QStringLiteral("start");
                pendingCondition = std::move(whileHeld);
            },
            [this] {
                calls << QStringLiteral("stop");
                recording = false;
            },
            [this] {
                calls << QStringLiteral("cancel");
                recording = false;
            },
        };
    }
    // The engine is ready to begin (a permission answer came, the device opened).
    void begin()
    {
        if (pendingCondition && pendingCondition())
            recording = true;
        pendingCondition = {};
    }
};

} // namespace

class TstHotKeyWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Events: "p" press, "r" release, "c" cancel (a key joined the held trigger), "b" the engine begins a
    // pending start.
    void table_data()
    {
        QTest::addColumn<bool>("pushToTalk");
        QTest::addColumn<bool>("recordingBefore");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("recordingAfter");
        QTest::addColumn<bool>("heldAfter");
        QTest::newRow("toggle: press starts") << false << false << "p" << QStringList { "toggle" } << true << false;
        QTest::newRow("toggle: release never stops") << false << true << "r" << QStringList {} << true << false;
        QTest::newRow("toggle: press, release, press")
            << false << false << "prp" << QStringList { "toggle", "toggle" } << false << false;
        QTest::newRow("ptt: press and hold, release stops")
            << true << false << "pbr" << QStringList { "start", "stop" } << false << false;
        QTest::newRow("ptt: press while recording starts nothing, release stops")
            << true << true << "pr" << QStringList { "stop" } << false << false;
        QTest::newRow("ptt: release before the engine begins")
            << true << false << "prb" << QStringList { "start" } << false << false;
        QTest::newRow("ptt: still held when it begins")
            << true << false << "pb" << QStringList { "start" } << true << true;
        QTest::newRow("ptt: release with nothing recording")
            << true << false << "r" << QStringList {} << false << false;
        QTest::newRow("ptt: a shortcut calls the recording off")
            << true << false << "pbc" << QStringList { "start", "cancel" } << false << false;
        QTest::newRow("ptt: a shortcut before the engine begins")
            << true << false << "pcb" << QStringList { "start" } << false << false;
    }
    void table()
    {
        QFETCH(bool, pushToTalk);
        QFETCH(bool, recordingBefore);
        QFETCH(QString, events);
        FakeEngine engine;
        engine.recording = recordingBefore;
        HotKeyWiring wiring(engine.controls(), [&] { return pushToTalk; });
        for (QChar e : events) {
            if (e == QLatin1Char('p'))
                wiring.pressed();
            else if (e == QLatin1Char('r'))
                wiring.released();
            else if (e == QLatin1Char('c'))
                wiring.cancelled();
            else
                engine.begin();
        }
        QTEST(engine.calls, "calls");
        QTEST(engine.recording, "recordingAfter");
        QTEST(wiring.isHeld(), "heldAfter");
    }

    // The mode is read at every event: a switch between press and release takes effect at once.
    void modeIsReadAtEveryEvent()
    {
        FakeEngine engine;
        bool ptt = false;
        HotKeyWiring wiring(engine.controls(), [&] { return ptt; });
        wiring.pressed();
        ptt = true;
        wiring.released();
        QCOMPARE(engine.calls, (QStringList { "toggle", "stop" }));
    }

    // A cancelled recording is final at once. The cancel publishes isRecording = false only on the next turn
    // of the event loop; a release, a toggle or a press that comes in the same turn must find nothing to
    // stop. Over the real engine, with the wiring the application uses. Events: "p" press, "r" release, "c"
    // a key joined the held trigger, "x" the engine's cancel (the microphone was unplugged), "e" Esc.
    void cancelledInTheSameTurn_data()
    {
        QTest::addColumn<bool>("pushToTalk");
        QTest::addColumn<QString>("events");
        QTest::newRow("toggle: cancel, then the hot key") << false << "pxp";
        QTest::newRow("push-to-talk: a key joins, then the release") << true << "pcr";
        QTest::newRow("toggle: Esc, then the hot key") << false << "pep";
        QTest::newRow("push-to-talk: Esc, then the release") << true << "per";
    }
    void cancelledInTheSameTurn()
    {
        QFETCH(bool, pushToTalk);
        QFETCH(QString, events);
        RecordingFeedback feedback;
        TestRecordingDevices devices;
        const auto control = useFakeMicrophone(devices);
        RecordingTranscriber transcriber;
        AudioCapture engine({ .feedback = &feedback, .recordingDevices = &devices, .transcriber = &transcriber });
        engine.setSoundEnabled(true);
        HotKeyWiring wiring(AppDelegate::engineControls(engine), [pushToTalk] { return pushToTalk; });

        for (QChar e : events) {
            if (e == QLatin1Char('p')) {
                wiring.pressed();
            } else if (e == QLatin1Char('r')) {
                wiring.released();
            } else if (e == QLatin1Char('c')) {
                wiring.cancelled();
            } else if (e == QLatin1Char('x')) {
                engine.cancelRecording();
            } else {
                // Esc on one of our own windows, seen by the recorder's filter on the application.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&engine, &esc);
            }
        }
        QCOMPARE(control->starts, 1);
        QCOMPARE(control->stops, 1);
        engine.recorder().waitForHandOvers();
        QCoreApplication::processEvents();
        QCOMPARE(transcriber.recordings().size(), 0);
        QVERIFY(!engine.isProcessingFile());
        QVERIFY(!engine.isRecording());
        QCOMPARE(feedback.sounds,
            (QList<EngineFeedback::Sound> { EngineFeedback::Sound::Start, EngineFeedback::Sound::Cancel }));
        QCOMPARE(feedback.capsule, RecordingFeedback::Capsule::Idle);

        // Once the cancel has been published, the hot key records again, and that recording is handed over.
        wiring.pressed();
        QVERIFY(engine.isRecording());
        if (pushToTalk)
            wiring.released();
        else
            wiring.pressed();
        engine.recorder().waitForHandOvers();
        QCOMPARE(transcriber.recordings().size(), 1);
    }

    // The launch line tells the microphone's state as its check (which runs on the pool) answers it, not the
    // state from before the check.
    void launchLineWaitsForTheMicrophoneCheck()
    {
        std::promise<void> answer;
        std::shared_future<void> answered = answer.get_future().share();
        struct Release {
            std::promise<void>& p;
            bool done = false;
            void now()
            {
                if (!done)
                    p.set_value();
                done = true;
            }
            ~Release() { now(); }
        } release { answer };
        PermissionManager permissions({ [answered] {
                                           answered.wait();
                                           return true;
                                       },
            [] { return false; } });
        RecordingFeedback feedback;
        RecordingTranscriber transcriber;
        AudioCapture engine({ .feedback = &feedback, .transcriber = &transcriber });
        RecordingReporter reporter;
        NativeHotKeyManager hotKey(std::make_unique<TestHotKeyBackend>(), reporter);
        AppDelegate app(engine, permissions, hotKey);
        const auto launchLines = [] {
            QCoreApplication::processEvents();
            QStringList details;
            for (const LogEntry& e : AppLogger::shared().entries()) {
                if (e.message == QStringLiteral("Запуск Brimvel"))
                    details << e.details.value_or(QString());
            }
            return details;
        };
        const qsizetype before = launchLines().size();

        app.applicationDidFinishLaunching();
        QCOMPARE(launchLines().size(), before);
        release.now();
        QTRY_COMPARE(launchLines().size(), before + 1);
        QVERIFY2(launchLines().first().contains(QStringLiteral("микрофон: true, ввод в другие окна (XTEST): false")),
            qPrintable(launchLines().first()));
    }

    void launchDetails_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("ax");
        QTest::addColumn<QString>("details");
        QTest::newRow("granted") << "1.0.0" << true << false
                                 << "версия 1.0.0, микрофон: true, ввод в другие окна (XTEST): false";
        QTest::newRow("no version") << "" << false << true
                                    << "версия ?, микрофон: false, ввод в другие окна (XTEST): true";
    }
    void launchDetails()
    {
        QFETCH(QString, version);
        QFETCH(bool, mic);
        QFETCH(bool, ax);
        QTEST(AppDelegate::launchDetails(version, mic, ax), "details");
    }
};

QTEST_GUILESS_MAIN(TstHotKeyWiring)
#include "tst_hotkey_wiring.moc"

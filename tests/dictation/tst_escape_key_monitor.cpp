#include "FakeCaptureSession.h"
#include "dictation/AudioCapture.h"
#include "platform/x11/EscapeKeyMonitor.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingTranscriber.h"
#include "support/TestRecordingDevices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

void xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(5000);
}

// Counts the Escape presses a window receives.
class EscapeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            ++count;
        return false;
    }
};

} // namespace

// Esc on the private X display: seen everywhere while watched, never taken from the focused window.
class TstEscapeKeyMonitor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seesOnlyEscapeAndOnlyWhileStarted()
    {
        EscapeKeyMonitor monitor;
        QSignalSpy pressed(&monitor, &EscapeKeyMonitor::escapePressed);
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        // Not watched yet: nothing may come, and nothing can say that nothing came but a while of silence.
        QTest::qWait(100);
        QVERIFY(pressed.isEmpty());

        QVERIFY(monitor.start());
        xdotool({ QStringLiteral("key"), QStringLiteral("a"), QStringLiteral("Return") });
        QTest::qWait(150); // other keys: silence again
        QVERIFY(pressed.isEmpty());
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        QTRY_COMPARE(pressed.size(), 1);

        monitor.stop();
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        QTest::qWait(150); // stopped: silence again
        QCOMPARE(pressed.size(), 1);
    }

    void escapeCancelsOnceAndStillReachesTheWindow()
    {
        QLineEdit field;
        EscapeCounter counter;
        field.installEventFilter(&counter);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.activateWindow();
        field.setFocus();
        QTRY_VERIFY(field.hasFocus());

        RecordingFeedback feedback;
        TestRecordingDevices devices;
        const auto control = useFakeMicrophone(devices);
        RecordingTranscriber transcriber;
        AudioCapture engine({ .feedback = &feedback, .recordingDevices = &devices, .transcriber = &transcriber });

        engine.toggleRecording();
        QVERIFY(engine.isRecording());
        feedback.sounds.clear();
        // Our own window has the focus: both the global monitor and the window filter see this Esc.
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        QTRY_VERIFY(!engine.isRecording());
        QTRY_COMPARE(counter.count, 1);
        // One cancel only: a second one would follow within moments, so a moment of silence is the check.
        QTest::qWait(100);
        QCOMPARE(feedback.sounds.size(), 1);
        QCOMPARE(control->stops, 1);

        // No recording: Esc does nothing.
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        QTRY_COMPARE(counter.count, 2);
        QCOMPARE(feedback.sounds.size(), 1);
    }
};

QTEST_MAIN(TstEscapeKeyMonitor)
#include "tst_escape_key_monitor.moc"

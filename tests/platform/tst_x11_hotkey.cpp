// The hot key against a real X server: passive grabs, auto-repeat, lock keys, a combination another
// client holds, and the Fn stand-in, which counts only when no other key joins it. Keys are pressed
// through XTest on the test's own connection.
#include "app/AppDelegate.h"
#include "app/HotKeyWiring.h"
#include "app/NativeHotKeyManager.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "dictation/FakeCaptureSession.h"
#include "platform/HotKeyModifiers.h"
#include "platform/x11/X11HotKeyGrabber.h"
#include "support/RecordingFeedback.h"
#include "support/RecordingReporter.h"
#include "support/RecordingTranscriber.h"
#include "support/TestRecordingDevices.h"

#include <QtTest>
// Last: the X11 headers' macros (Success, None) clash with names in the headers above.
#include "support/FakeKeyboard.h"

#include <X11/XKBlib.h>

namespace {

constexpr quint32 kKeyK = 40;
constexpr quint32 kCtrlAlt = HotKeyModifiers::Control | HotKeyModifiers::Option;

struct Rig {
    std::shared_ptr<RecordingReporter> reports = std::make_shared<RecordingReporter>();
    NativeHotKeyManager manager { std::make_unique<X11HotKeyGrabber>(), *reports };
    int pressed = 0;
    int released = 0;
    int cancelled = 0;
    Rig()
    {
        manager.setOnHotKeyPressed([this] { ++pressed; });
        manager.setOnHotKeyReleased([this] { ++released; });
        manager.setOnHotKeyCancelled([this] { ++cancelled; });
    }
};

} // namespace

class TestX11HotKey : public QObject {
    Q_OBJECT
    FakeKeyboard m_keys;
    Display* m_dpy = m_keys.display();

    void key(KeySym sym, bool down) { m_keys.key(sym, down); }
    void pressCtrlAltK(int holdMs)
    {
        key(XK_Control_L, true);
        key(XK_Alt_L, true);
        key(XK_k, true);
        // Held as a person holds it: the length of the hold is what the test is about.
        QTest::qWait(holdMs);
        key(XK_k, false);
        key(XK_Alt_L, false);
        key(XK_Control_L, false);
    }
    void useCombination() { FakeKeyboard::useHotKeyCombination(kKeyK, kCtrlAlt); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_keys.isOpen()); }
    void init() { FakeKeyboard::clearHotKeyPreferences(); }

    void heldCombinationGivesOnePressAndOneRelease()
    {
        useCombination();
        Rig rig;
        rig.manager.registerHotKey();
        QVERIFY(rig.manager.isCombinationRegistered());
        // Held past the server's auto-repeat delay, so repeats would arrive if they were not dropped.
        pressCtrlAltK(900);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.pressed, 1);
        // The key without its modifiers is not the hot key: the combination pressed after it is the only
        // second press (the keys arrive in order).
        key(XK_k, true);
        key(XK_k, false);
        pressCtrlAltK(10);
        QTRY_COMPARE(rig.released, 2);
        QCOMPARE(rig.pressed, 2);
        rig.manager.unregisterHotKey();
        pressCtrlAltK(10);
        // Nothing may arrive after the grab is gone, and nothing can announce that nothing came: a
        // while of silence is the check.
        QTest::qWait(100);
        QCOMPARE(rig.pressed, 2);
    }

    void numLockOnStillTriggers()
    {
        useCombination();
        Rig rig;
        rig.manager.registerHotKey();
        const unsigned int numMask = XkbKeysymToModifiers(m_dpy, XK_Num_Lock);
        QVERIFY(numMask != 0);
        XkbLockModifiers(m_dpy, XkbUseCoreKbd, numMask | LockMask, numMask | LockMask);
        XSync(m_dpy, False);
        pressCtrlAltK(10);
        XkbLockModifiers(m_dpy, XkbUseCoreKbd, numMask | LockMask, 0);
        XSync(m_dpy, False);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.pressed, 1);
    }

    void combinationHeldByAnotherClientFails()
    {
        useCombination();
        Display* other = XOpenDisplay(nullptr);
        QVERIFY(other);
        XGrabKey(other, XKeysymToKeycode(other, XK_k), ControlMask | Mod1Mask, DefaultRootWindow(other), False,
            GrabModeAsync, GrabModeAsync);
        XSync(other, False);
        Rig rig;
        rig.manager.registerHotKey();
        QVERIFY(!rig.manager.isCombinationRegistered());
        QCOMPARE(
            rig.reports->messages(), QStringList { QStringLiteral("Не удалось зарегистрировать горячую клавишу") });
        QCOMPARE(rig.reports->lines.first().details,
            std::optional<QString>(QStringLiteral("status 10, комбинация Ctrl+Alt+K")));
        QCOMPARE(rig.reports->eventNames(), QStringList { QStringLiteral("hotkey_register_failed") });
        QCOMPARE(rig.reports->events.first().parameters.value(QStringLiteral("error_detail")).toString(),
            QStringLiteral("status_10"));
        // A trial of the same combination fails too and stores nothing.
        QVERIFY(!rig.manager.setHotKey(kKeyK, kCtrlAlt));
        // Once the other client lets go, the combination can be taken.
        XCloseDisplay(other);
        QVERIFY(rig.manager.setHotKey(kKeyK, kCtrlAlt));
        QVERIFY(rig.manager.isCombinationRegistered());
        pressCtrlAltK(10);
        QTRY_COMPARE(rig.released, 1);
    }

    void captureReadsKeysByTheirPlaceOnTheKeyboard()
    {
        X11HotKeyGrabber grabber;
        const auto code = [&](KeySym sym) { return grabber.keyCodeForNativeKey(XKeysymToKeycode(m_dpy, sym)); };
        QCOMPARE(code(XK_a), std::optional<quint32>(0));
        QCOMPARE(code(XK_Escape), std::optional<quint32>(53));
        QCOMPARE(code(XK_space), std::optional<quint32>(49));
        QCOMPARE(code(XK_F5), std::optional<quint32>(96));
        QCOMPARE(code(XK_Control_R), std::nullopt); // a modifier alone is not a hot key
    }

    void rightCtrlStandsInForFn()
    {
        Rig rig;
        rig.manager.registerHotKey();
        QVERIFY(rig.manager.isFnWatched());
        QCOMPARE(rig.manager.displayName(), QStringLiteral("Fn (правый Ctrl)"));
        key(XK_Control_L, true);
        key(XK_Control_L, false);
        key(XK_Control_R, true);
        // A long hold, past the server's auto-repeat delay: repeats must not count as presses.
        QTest::qWait(700);
        key(XK_Control_R, false);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.pressed, 1);
        rig.manager.unregisterHotKey();
        key(XK_Control_R, true);
        key(XK_Control_R, false);
        // Nothing may arrive once the key is no longer watched: a while of silence is the check.
        QTest::qWait(100);
        QCOMPARE(rig.pressed, 1);
    }

    // Right Ctrl is also half of every Right Ctrl shortcut: it counts only when it is alone. Each row
    // is a shortcut, then a clean tap; the tap is the only thing that may arrive (keys arrive in order,
    // so had the shortcut counted it would be seen before the tap).
    void fnInsideAShortcutDoesNotCount_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<KeySym>>("pressed");
        QTest::newRow("toggle: Right Ctrl+C") << "toggle" << QList<KeySym> { XK_Control_R, XK_c };
        QTest::newRow("toggle: Shift held from before") << "toggle" << QList<KeySym> { XK_Shift_L, XK_Control_R };
        QTest::newRow("toggle: both Ctrl keys") << "toggle" << QList<KeySym> { XK_Control_L, XK_Control_R };
        QTest::newRow("push-to-talk: a key held from before") << "pushToTalk" << QList<KeySym> { XK_a, XK_Control_R };
    }
    void fnInsideAShortcutDoesNotCount()
    {
        QFETCH(QString, mode);
        QFETCH(QList<KeySym>, pressed);
        Preferences::shared().setValue(QStringLiteral("hotkey.mode"), mode);
        Rig rig;
        rig.manager.registerHotKey();
        for (KeySym k : pressed)
            key(k, true);
        for (auto it = pressed.crbegin(); it != pressed.crend(); ++it)
            key(*it, false);
        // In toggle mode the tap acts when the key comes up, press and release together.
        key(XK_Control_R, true);
        if (mode == QLatin1String("toggle"))
            QCOMPARE(rig.pressed, 0);
        key(XK_Control_R, false);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.pressed, 1);
        QCOMPARE(rig.cancelled, 0);
    }

    // Push-to-talk starts on the press; a key that joins the held stand-in calls the recording off, and
    // the release then gives nothing. A hold that stays alone gives its press and release.
    void pushToTalkJoinedByAKeyIsCancelled()
    {
        Preferences::shared().setValue(QStringLiteral("hotkey.mode"), QStringLiteral("pushToTalk"));
        Rig rig;
        rig.manager.registerHotKey();
        key(XK_Control_R, true);
        QTRY_COMPARE(rig.pressed, 1);
        key(XK_v, true);
        key(XK_v, false);
        QTRY_COMPARE(rig.cancelled, 1);
        key(XK_Control_R, false);

        key(XK_Control_R, true);
        QTRY_COMPARE(rig.pressed, 2);
        key(XK_Control_R, false);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.cancelled, 1);
    }

    // The whole road in push-to-talk: Right Ctrl+V held as a paste shortcut starts a recording on the
    // press, and the V calls it off: nothing is handed on to be transcribed (so no note, nothing typed),
    // no warning is shown.
    void pushToTalkShortcutLeavesNothing()
    {
        Preferences::shared().setValue(QStringLiteral("hotkey.mode"), QStringLiteral("pushToTalk"));
        RecordingFeedback feedback;
        TestRecordingDevices devices;
        const auto control = useFakeMicrophone(devices);
        RecordingTranscriber transcriber;
        AudioCapture engine({ .feedback = &feedback, .recordingDevices = &devices, .transcriber = &transcriber });
        const auto transcribed = [&] { return transcriber.recordings().size(); };
        Rig rig;
        HotKeyWiring wiring(AppDelegate::engineControls(engine), [] { return true; });
        rig.manager.setOnHotKeyPressed([&] { wiring.pressed(); });
        rig.manager.setOnHotKeyReleased([&] { wiring.released(); });
        rig.manager.setOnHotKeyCancelled([&] { wiring.cancelled(); });
        rig.manager.registerHotKey();

        key(XK_Control_R, true);
        QTRY_VERIFY(engine.isRecording());
        key(XK_v, true);
        key(XK_v, false);
        QTRY_VERIFY(!engine.isRecording());
        key(XK_Control_R, false);
        QCOMPARE(control->stops, 1);
        QCOMPARE(transcribed(), 0);
        QVERIFY(!feedback.capsuleCalls.join(QLatin1Char('|')).contains(QStringLiteral("showWarning")));
        QVERIFY(!feedback.sounds.contains(EngineFeedback::Sound::Warning));

        // The same key held alone records and hands the recording on at the release.
        key(XK_Control_R, true);
        QTRY_VERIFY(engine.isRecording());
        key(XK_Control_R, false);
        QTRY_COMPARE(transcribed(), 1);
    }

    // A real combination is not a modifier alone: other keys around it change nothing.
    void combinationIgnoresOtherKeys()
    {
        useCombination();
        Rig rig;
        rig.manager.registerHotKey();
        key(XK_Control_L, true);
        key(XK_Alt_L, true);
        key(XK_k, true);
        key(XK_b, true);
        key(XK_b, false);
        key(XK_k, false);
        key(XK_Alt_L, false);
        key(XK_Control_L, false);
        QTRY_COMPARE(rig.released, 1);
        QCOMPARE(rig.pressed, 1);
        QCOMPARE(rig.cancelled, 0);
    }
};

QTEST_GUILESS_MAIN(TestX11HotKey)
#include "tst_x11_hotkey.moc"

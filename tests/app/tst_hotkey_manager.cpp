// The hot key's names, preference readings, registration reports and the capture of a new
// combination, over the test grab back end.
#include "app/HotKeySettings.h"
#include "app/NativeHotKeyManager.h"
#include "common/Preferences.h"
#include "platform/HotKeyModifiers.h"
#include "platform/test/TestHotKeyBackend.h"
#include "support/RecordingReporter.h"

#include <QtTest>

using KeyList = QList<QPair<quint32, quint32>>;

namespace {

// Preferences::shared() outlives a single test, so a value left by one row would be read by the
// next. Removing the keys, rather than writing defaults, lets the tests see how absent values are
// read. A hot key preference used by a new test has to be added to this list as well.
void clearHotKeyPreferences()
{
    for (const char* k : { "hotkey.mode", "hotkey.useFn", "hotkey.keyCode", "hotkey.modifiers" })
        Preferences::shared().remove(QString::fromLatin1(k));
}

// One manager over the test back end, with its reports and callbacks recorded. The member order
// matters: the manager's initializer uses backend and reports, so both stand before it, and on
// destruction the manager goes first while the reporter it refers to is still alive.
struct Rig {
    // Owned by the manager through the unique_ptr below. This plain pointer is kept so that tests
    // can emit signals and read the back end's state, and it is valid only while the manager
    // lives.
    TestHotKeyBackend* backend = new TestHotKeyBackend;
    std::shared_ptr<RecordingReporter> reports = std::make_shared<RecordingReporter>();
    NativeHotKeyManager manager { std::unique_ptr<HotKeyBackend>(backend), *reports };
    int pressed = 0;
    int released = 0;
    // The two counters can't show order or cancellation; this string does, so "PC" tells a press
    // that was called off from a finished "PR".
    QString calls; // P press, R release, C cancel
    Rig()
    {
        // The callbacks capture this, so a Rig has to stay at the address where it was built.
        manager.setOnHotKeyPressed([this] {
            ++pressed;
            calls += QLatin1Char('P');
        });
        manager.setOnHotKeyReleased([this] {
            ++released;
            calls += QLatin1Char('R');
        });
        manager.setOnHotKeyCancelled([this] { calls += QLatin1Char('C'); });
    }
};

} // namespace

// Each test sets preferences, builds its own Rig and then plays the keyboard by emitting the back
// end's signals or by feeding key codes to HotKeySettings. Nothing here needs a real key grab.
class TestHotKeyManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so every row starts
    // like a fresh installation.
    void init() { clearHotKeyPreferences(); }

    void displayName_data()
    {
        QTest::addColumn<QVariant>("useFn");
        QTest::addColumn<QVariant>("keyCode");
        QTest::addColumn<QVariant>("modifiers");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant stands for a key that is missing from the preferences; the test body
        // skips the write for it.
        const QVariant none;
        QTest::newRow("fresh installation: the Fn stand-in")
            << none << none << none << QStringLiteral("Fn (правый Ctrl)");
        QTest::newRow("useFn of another type counts as true")
            << QVariant(QStringLiteral("no")) << none << none << QStringLiteral("Fn (правый Ctrl)");
        QTest::newRow("no combination stored: Option-Space")
            << QVariant(false) << none << none << QStringLiteral("Alt+Space");
        // 768 is 512 (Shift) + 256 (Super), and key code 2 is D. The numbers are stored as
        // doubles, so the reading has to accept that type.
        QTest::newRow("Shift-Command-D") << QVariant(false) << QVariant(2.0) << QVariant(768.0)
                                         << QStringLiteral("Shift+Super+D");
        // The names come out as Ctrl, Alt, Shift, Super whatever the order of the sum. Key code 0
        // is the real key A and must not be taken for a missing value, unlike modifiers 0 below.
        QTest::newRow("all four in fixed order")
            << QVariant(false) << QVariant(0.0) << QVariant(256.0 + 512 + 2048 + 4096)
            << QStringLiteral("Ctrl+Alt+Shift+Super+A");
        QTest::newRow("key outside the table")
            << QVariant(false) << QVariant(50.0) << QVariant(4096.0) << QStringLiteral("Ctrl+K50");
        // The fallback works on each value apart: modifiers 0 become the default Alt, while the
        // stored key 53 (Esc) is kept.
        QTest::newRow("modifiers 0 count as absent")
            << QVariant(false) << QVariant(53.0) << QVariant(0.0) << QStringLiteral("Alt+Esc");
        // A value of 1 is not zero, so the default Alt is not put in, yet the bit has no name
        // either; the key name is left standing alone.
        QTest::newRow("modifier bits without a glyph")
            << QVariant(false) << QVariant(49.0) << QVariant(1.0) << QStringLiteral("Space");
        // Only the bad key code is replaced, by 49 (Space); the stored 512 still gives Shift.
        QTest::newRow("key code out of range reads as Space")
            << QVariant(false) << QVariant(-3.0) << QVariant(512.0) << QStringLiteral("Shift+Space");
        QTest::newRow("key code stored as text")
            << QVariant(false) << QVariant(QStringLiteral("12")) << QVariant(4096.0) << QStringLiteral("Ctrl+Q");
    }
    void displayName()
    {
        QFETCH(QVariant, useFn);
        QFETCH(QVariant, keyCode);
        QFETCH(QVariant, modifiers);
        QFETCH(QString, expected);
        Preferences& p = Preferences::shared();
        if (useFn.isValid())
            p.setValue(QStringLiteral("hotkey.useFn"), useFn);
        if (keyCode.isValid())
            p.setValue(QStringLiteral("hotkey.keyCode"), keyCode);
        if (modifiers.isValid())
            p.setValue(QStringLiteral("hotkey.modifiers"), modifiers);
        Rig rig;
        QCOMPARE(rig.manager.displayName(), expected);
    }

    // The match is exact and case-sensitive; anything else, of whatever type, reads as Toggle.
    void modeReading_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<HotKeyMode>("expected");
        QTest::newRow("absent") << QVariant() << HotKeyMode::Toggle;
        QTest::newRow("pushToTalk") << QVariant(QStringLiteral("pushToTalk")) << HotKeyMode::PushToTalk;
        QTest::newRow("toggle") << QVariant(QStringLiteral("toggle")) << HotKeyMode::Toggle;
        QTest::newRow("other case") << QVariant(QStringLiteral("PushToTalk")) << HotKeyMode::Toggle;
        QTest::newRow("a number") << QVariant(1.0) << HotKeyMode::Toggle;
    }
    void modeReading()
    {
        QFETCH(QVariant, stored);
        QFETCH(HotKeyMode, expected);
        if (stored.isValid())
            Preferences::shared().setValue(QStringLiteral("hotkey.mode"), stored);
        Rig rig;
        QCOMPARE(rig.manager.mode(), expected);
        HotKeySettings settings(rig.manager);
        QCOMPARE(settings.mode(), expected);
        // The write goes through the settings object and is checked in the store itself, so the
        // stored spelling is pinned to the one that the "pushToTalk" row reads back.
        settings.setMode(HotKeyMode::PushToTalk);
        QCOMPARE(Preferences::shared().string(QStringLiteral("hotkey.mode")), QStringLiteral("pushToTalk"));
        QCOMPARE(HotKeyModes::rawValue(HotKeyMode::Toggle), QStringLiteral("toggle"));
    }

    void fnModeGivesOnePressAndOneRelease()
    {
        Rig rig;
        rig.manager.registerHotKey();
        QCOMPARE(rig.backend->fnWatches, 1);
        QCOMPARE(rig.reports->messages(), QStringList { QStringLiteral("Управление клавишей Fn включено") });
        QCOMPARE(rig.reports->lines.first().details,
            std::optional<QString>(QStringLiteral("мониторов: 1, клавиша: Fn (правый Ctrl)")));
        // Repeated reports of an unchanged state call nothing.
        for (bool down : { true, true, true, false, false })
            Q_EMIT rig.backend->fnStateChanged(down);
        // The mode is Toggle by default, where press and release are both reported when the key
        // goes up. Five signals hold a single down-to-up change, hence one of each, and they
        // arrive without a turn of the event loop.
        QCOMPARE(rig.pressed, 1);
        QCOMPARE(rig.released, 1);

        // While a new combination is captured, the stand-in neither fires nor changes state.
        HotKeySettings settings(rig.manager);
        settings.beginCapture();
        Q_EMIT rig.backend->fnStateChanged(true);
        Q_EMIT rig.backend->fnStateChanged(false);
        settings.endCapture();
        QCOMPARE(rig.pressed, 1);
        // A full tap after the capture has to count. Had the manager remembered the "down" sent
        // during the capture, this state would be out of step with the key.
        Q_EMIT rig.backend->fnStateChanged(true);
        Q_EMIT rig.backend->fnStateChanged(false);
        QCOMPARE(rig.pressed, 2);

        rig.manager.unregisterHotKey();
        // The count is back to zero, so the watch that registering started has been ended.
        QCOMPARE(rig.backend->fnWatches, 0);
    }

    // The stand-in alone or inside a shortcut. Events: d down, u up, j another key joins, q the event loop
    // runs (queued calls arrive). Calls: P press, R release, C cancel.
    void fnCountsOnlyAlone_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("calls");
        QTest::newRow("toggle: a clean tap acts on the release") << "toggle"
                                                                 << "dqu"
                                                                 << "PR";
        // While the key is down another key may still join and make it a shortcut, so toggle mode
        // can't act yet.
        QTest::newRow("toggle: nothing while held") << "toggle"
                                                    << "dq"
                                                    << "";
        QTest::newRow("toggle: a shortcut gives nothing") << "toggle"
                                                          << "djqu"
                                                          << "";
        // A joined key spoils only the hold it came in. The first "dju" gives nothing, its release
        // clears the mark, and the following "du" gives "PR".
        QTest::newRow("toggle: a shortcut, then a tap") << "toggle"
                                                        << "djudu"
                                                        << "PR";
        QTest::newRow("push-to-talk: starts on the press") << "pushToTalk"
                                                           << "dqu"
                                                           << "PR";
        // The press is delivered at q, the first j cancels it, the second j adds nothing, and the
        // release stays silent because the cancel has already closed the press.
        QTest::newRow("push-to-talk: a key joins: cancelled, no release") << "pushToTalk"
                                                                          << "dqjju"
                                                                          << "PC";
        // The press is still queued when j comes, so it is dropped. As no press was reported,
        // there is no cancel to report either.
        QTest::newRow("push-to-talk: a key down before the press arrives") << "pushToTalk"
                                                                           << "djqu"
                                                                           << "";
        // The key is up again before the queued press is delivered. Both calls must still come,
        // press first, or a listener would see a release it can't match.
        QTest::newRow("push-to-talk: a tap quicker than the press") << "pushToTalk"
                                                                    << "duq"
                                                                    << "PR";
        // A key that comes with nothing held is ignored and must not mark the next hold as a
        // shortcut.
        QTest::newRow("a key with nothing held") << "pushToTalk"
                                                 << "jdqu"
                                                 << "PR";
    }
    void fnCountsOnlyAlone()
    {
        QFETCH(QString, mode);
        QFETCH(QString, events);
        Preferences::shared().setValue(QStringLiteral("hotkey.mode"), mode);
        Rig rig;
        rig.manager.registerHotKey();
        for (QChar e : events) {
            if (e == QLatin1Char('d') || e == QLatin1Char('u'))
                Q_EMIT rig.backend->fnStateChanged(e == QLatin1Char('d'));
            else if (e == QLatin1Char('j'))
                Q_EMIT rig.backend->fnJoined();
            else
                QCoreApplication::processEvents();
        }
        // Delivers what is still queued for event strings that don't end in q, so an unwanted late
        // call shows up in the comparison too.
        QCoreApplication::processEvents();
        QTEST(rig.calls, "calls");
    }

    void combinationCallbacksArriveQueued()
    {
        // Only useFn is stored; the key and modifiers are absent and read as 49 and 2048, which is
        // the Alt+Space expected below.
        Preferences::shared().setValue(QStringLiteral("hotkey.useFn"), false);
        Rig rig;
        rig.manager.registerHotKey();
        QVERIFY(rig.manager.isCombinationRegistered());
        QCOMPARE(rig.reports->messages(), QStringList { QStringLiteral("Горячая клавиша зарегистрирована") });
        QCOMPARE(rig.reports->lines.first().details, std::optional<QString>(QStringLiteral("Alt+Space")));
        Q_EMIT rig.backend->grabPressed(1);
        QCOMPARE(rig.pressed, 0); // not inside the back end's handler
        // QTRY_COMPARE runs the event loop while it waits, which is what lets the queued call
        // through.
        QTRY_COMPARE(rig.pressed, 1);
        Q_EMIT rig.backend->grabReleased(1);
        QTRY_COMPARE(rig.released, 1);
        // A release without a press (held before registration) is not reported.
        Q_EMIT rig.backend->grabReleased(1);
        // Gives a wrongly queued release the chance to arrive; without this turn the next check
        // would pass whatever had been queued.
        QCoreApplication::processEvents();
        QCOMPARE(rig.released, 1);
    }

    void refusedRegistrationIsReported()
    {
        Preferences::shared().setValue(QStringLiteral("hotkey.useFn"), false);
        Rig rig;
        // This is the default combination, so the registration below is refused with status 10.
        // Both fields must be set before registerHotKey().
        rig.backend->taken = { { 49u, 2048u } };
        rig.backend->refuseStatus = 10;
        rig.manager.registerHotKey();
        QVERIFY(!rig.manager.isCombinationRegistered());
        QCOMPARE(rig.reports->lines.size(), 1);
        QCOMPARE(rig.reports->lines.first().level, LogLevel::Error);
        QCOMPARE(rig.reports->lines.first().message, QStringLiteral("Не удалось зарегистрировать горячую клавишу"));
        QCOMPARE(rig.reports->lines.first().details,
            std::optional<QString>(QStringLiteral("status 10, комбинация Alt+Space")));
        QCOMPARE(rig.reports->events.size(), 1);
        QCOMPARE(rig.reports->events.first().name, QStringLiteral("hotkey_register_failed"));
        // The event carries the status alone; the combination appears only in the log line's
        // details.
        QCOMPARE(rig.reports->events.first().parameters,
            (QVariantMap { { QStringLiteral("error_detail"), QStringLiteral("status_10") } }));
        // A press signal that comes after a refused registration must be dropped, since no
        // combination is registered.
        Q_EMIT rig.backend->grabPressed(1);
        QCoreApplication::processEvents();
        QCOMPARE(rig.pressed, 0);
    }

    // The capture: a sequence of key presses, then what is stored and shown.
    void capture_data()
    {
        QTest::addColumn<bool>("startWithFn");
        QTest::addColumn<KeyList>("keys");
        // One answer of handleKeyDown for each entry of keys, so the two lists must have the same
        // length.
        QTest::addColumn<QList<bool>>("consumed");
        QTest::addColumn<bool>("capturingAfter");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("useFnAfter");
        using K = QPair<quint32, quint32>;
        QTest::newRow("Option-A is stored and shown") << true << QList<K> { { 0, 2048 } } << QList<bool> { true }
                                                      << false << false << QStringLiteral("Alt+A") << false;
        // Ctrl is held here, so 53 with 4096 would otherwise pass as a combination. Escape ends
        // the capture whatever the modifiers, and the key is not consumed.
        QTest::newRow("Escape ends without a change") << true << QList<K> { { 53, 4096 } } << QList<bool> { false }
                                                      << false << false << QStringLiteral("Fn (правый Ctrl)") << true;
        QTest::newRow("a plain letter is ignored, the capture goes on")
            << true << QList<K> { { 0, 0 }, { 1, 0 } } << QList<bool> { false, false } << true << false
            << QStringLiteral("Fn (правый Ctrl)") << true;
        // 1024 is masked out first. The key with 1024 alone therefore counts as plain and the
        // capture goes on; 512 | 1024 leaves 512, which makes Shift+D.
        QTest::newRow("Caps Lock and other bits don't count as modifiers")
            << true << QList<K> { { 0, 1024 }, { 2, 512 | 1024 } } << QList<bool> { false, true } << false << false
            << QStringLiteral("Shift+D") << false;
        // A refusal also ends the capture, but the key is not consumed, the taken mark is set and
        // the old trigger stays in use.
        QTest::newRow("a combination held by another program is taken")
            << true << QList<K> { { 9, 4096 } } << QList<bool> { false } << false << true
            << QStringLiteral("Fn (правый Ctrl)") << true;
        QTest::newRow("the stored combination again: no new registration")
            << false << QList<K> { { 49, 2048 } } << QList<bool> { true } << false << false
            << QStringLiteral("Alt+Space") << false;
    }
    void capture()
    {
        QFETCH(bool, startWithFn);
        QFETCH(KeyList, keys);
        QFETCH(QList<bool>, consumed);
        QFETCH(bool, capturingAfter);
        QFETCH(bool, taken);
        QFETCH(QString, name);
        QFETCH(bool, useFnAfter);
        if (!startWithFn)
            Preferences::shared().setValue(QStringLiteral("hotkey.useFn"), false);
        Rig rig;
        rig.backend->taken = { { 9u, 4096u } }; // Ctrl+V belongs to someone else
        rig.backend->refuseStatus = 10;
        rig.manager.registerHotKey();
        // Counted after the first registration, so that any later growth comes from the capture.
        const int grabsBefore = int(rig.backend->grabs.size());
        HotKeySettings settings(rig.manager);
        settings.beginCapture();
        QVERIFY(settings.isCapturing());
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(settings.handleKeyDown(keys[i].first, keys[i].second), consumed[i]);
        QCOMPARE(settings.isCapturing(), capturingAfter);
        QCOMPARE(settings.isTaken(), taken);
        QCOMPARE(settings.hotKeyName(), name);
        QCOMPARE(rig.manager.usesFn(), useFnAfter);
        if (!startWithFn && !taken)
            QCOMPARE(rig.backend->grabs.size(), grabsBefore); // nothing registered again
        // A refused combination must not reach the preferences, or the next start would try to
        // register it.
        if (taken)
            QVERIFY(!Preferences::shared().contains(QStringLiteral("hotkey.keyCode")));
    }

    // The new combination is tried before the old one is given up: grab 1 with key 49 is still
    // held after the refusal, so the user is never left without a working hot key.
    void captureKeepsTheLiveTriggerWhenRefused()
    {
        Preferences::shared().setValue(QStringLiteral("hotkey.useFn"), false);
        Rig rig;
        rig.manager.registerHotKey();
        rig.backend->taken = { { 9u, 4096u } };
        rig.backend->refuseStatus = 10;
        HotKeySettings settings(rig.manager);
        settings.beginCapture();
        QVERIFY(!settings.handleKeyDown(9, 4096));
        QVERIFY(settings.isTaken());
        QVERIFY(rig.backend->held.contains(1));
        QCOMPARE(rig.backend->held.value(1).keyCode, 49u);
        // Starting a new capture clears the mark.
        settings.beginCapture();
        QVERIFY(!settings.isTaken());
        settings.endCapture();
    }

    // A press of the registered combination comes in as a grab signal, not through handleKeyDown.
    // During a capture the manager passes it on as the chosen combination: the capture ends with
    // the same name, Ctrl+Alt+K (key 40, modifiers 4096 + 2048), and no callback fires.
    void liveTriggerDuringCaptureGoesToTheCapture()
    {
        Preferences::shared().setValue(QStringLiteral("hotkey.useFn"), false);
        Preferences::shared().setValue(QStringLiteral("hotkey.keyCode"), 40.0);
        Preferences::shared().setValue(QStringLiteral("hotkey.modifiers"), 4096.0 + 2048.0);
        Rig rig;
        rig.manager.registerHotKey();
        HotKeySettings settings(rig.manager);
        settings.beginCapture();
        Q_EMIT rig.backend->grabPressed(1);
        Q_EMIT rig.backend->grabReleased(1);
        // The callbacks are queued, so the zero counts below mean something only after the event
        // loop has run.
        QCoreApplication::processEvents();
        QCOMPARE(rig.pressed, 0);
        QCOMPARE(rig.released, 0);
        QVERIFY(!settings.isCapturing());
        QVERIFY(!settings.isTaken());
        QCOMPARE(settings.hotKeyName(), QStringLiteral("Ctrl+Alt+K"));
    }

    void keyNames_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("Space") << 49u << QStringLiteral("Space");
        QTest::newRow("A is code 0") << 0u << QStringLiteral("A");
        QTest::newRow("backslash") << 42u << QStringLiteral("\\");
        QTest::newRow("keypad enter") << 76u << QStringLiteral("Num Enter");
        QTest::newRow("return") << 36u << QStringLiteral("Enter");
        QTest::newRow("backspace") << 51u << QStringLiteral("Backspace");
        // A code without an entry is shown as K followed by its decimal number, so a name is never
        // empty.
        QTest::newRow("code 10 is not in the table") << 10u << QStringLiteral("K10");
        QTest::newRow("F5") << 96u << QStringLiteral("K96");
    }
    void keyNames()
    {
        QFETCH(quint32, code);
        QFETCH(QString, name);
        // keyName is static and depends on the code alone, so no Rig is needed.
        QCOMPARE(NativeHotKeyManager::keyName(code), name);
    }
};

// No windows are used, so the core application is enough; it still supplies the event loop that
// the queued calls need.
QTEST_GUILESS_MAIN(TestHotKeyManager)
#include "tst_hotkey_manager.moc"

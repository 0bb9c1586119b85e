// The capture of a new combination from real key presses in one of our windows: keys are read by
// their place on the keyboard, and the live combination (which our own grab hides from every
// window) reaches the capture instead of starting a dictation.
#include "app/HotKeySettings.h"
#include "app/NativeHotKeyManager.h"
#include "common/Preferences.h"
#include "platform/ActiveWindow.h"
#include "platform/x11/X11HotKeyGrabber.h"
#include "support/FakeKeyboard.h"
#include "support/RecordingReporter.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

class TestHotKeyCaptureX11 : public QObject {
    Q_OBJECT
    FakeKeyboard m_keys;

    void chord(std::initializer_list<KeySym> keys) { m_keys.chord(keys); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_keys.isOpen()); }

    void captureFromOurWindow()
    {
        Preferences& p = Preferences::shared();
        FakeKeyboard::useHotKeyCombination(40, 4096 + 2048); // Ctrl+Alt+K
        RecordingReporter reports;
        NativeHotKeyManager manager(std::make_unique<X11HotKeyGrabber>(), reports);
        int pressed = 0;
        manager.setOnHotKeyPressed([&] { ++pressed; });
        manager.registerHotKey();
        QVERIFY(manager.isCombinationRegistered());
        HotKeySettings settings(manager);

        QWindow window;
        window.setSurfaceType(QSurface::RasterSurface);
        window.resize(200, 100);
        window.show();
        QTRY_VERIFY(ActiveWindow::current() && ActiveWindow::current()->pid == QCoreApplication::applicationPid());
        QTRY_VERIFY(window.isActive());

        // The live combination during the capture: no dictation, the capture sees it and keeps it.
        settings.beginCapture();
        chord({ XK_Control_L, XK_Alt_L, XK_k });
        QTRY_VERIFY(!settings.isCapturing());
        QCOMPARE(pressed, 0);
        QVERIFY(!settings.isTaken());
        QCOMPARE(settings.hotKeyName(), QStringLiteral("Ctrl+Alt+K"));

        // A plain key is passed over; Alt+A is taken, stored and registered. The keys arrive in order, so
        // had B been taken the capture would have ended with it and never seen Alt+A.
        settings.beginCapture();
        chord({ XK_b });
        chord({ XK_Alt_L, XK_a });
        QTRY_VERIFY(!settings.isCapturing());
        QCOMPARE(settings.hotKeyName(), QStringLiteral("Alt+A"));
        QCOMPARE(p.integerValue(QStringLiteral("hotkey.keyCode")), 0);
        QCOMPARE(p.integerValue(QStringLiteral("hotkey.modifiers")), 2048);

        // Escape ends a capture without a change.
        settings.beginCapture();
        chord({ XK_Escape });
        QTRY_VERIFY(!settings.isCapturing());
        QCOMPARE(settings.hotKeyName(), QStringLiteral("Alt+A"));

        // The new combination now starts a dictation from anywhere.
        chord({ XK_Alt_L, XK_a });
        QTRY_COMPARE(pressed, 1);
    }
};

QTEST_MAIN(TestHotKeyCaptureX11)
#include "tst_hotkey_capture_x11.moc"

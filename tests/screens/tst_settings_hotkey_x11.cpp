// The hot-key capture of the settings page in a window that has its own shortcuts (Ctrl+Q quits,
// Ctrl+O opens a file, Ctrl+F finds): during the capture real key presses reach the capture and no
// shortcut fires; outside it the shortcuts work as before.
#include "ScreenRig.h"
#include "app/ui/AppCommands.h"
#include "common/AppEvents.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UIOutlineButton.h"
#include "platform/ActiveWindow.h"
#include "platform/x11/X11HotKeyGrabber.h"
#include "screens/SettingsView.h"
#include "support/FakeKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

class TstSettingsHotKeyX11 : public QObject {
    Q_OBJECT
    FakeKeyboard m_keys;

    void chord(std::initializer_list<KeySym> keys) { m_keys.chord(keys); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_keys.isOpen()); }

    void windowShortcutsAreCapturable_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<KeySym>("letter");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << KeySym(XK_q) << QStringLiteral("Ctrl+Q");
        QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << KeySym(XK_o) << QStringLiteral("Ctrl+O");
        QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << KeySym(XK_f) << QStringLiteral("Ctrl+F");
    }
    void windowShortcutsAreCapturable()
    {
        QFETCH(QKeySequence, shortcut);
        QFETCH(KeySym, letter);
        QFETCH(QString, name);
        FakeKeyboard::useHotKeyCombination(40, 4096 + 2048); // Ctrl+Alt+K
        ScreenRig rig(std::make_unique<X11HotKeyGrabber>());
        rig.hotKeyManager->registerHotKey();

        QMainWindow window;
        AppCommands commands(*rig.engine);
        commands.setMainWindow(&window);
        commands.populateMenuBar(window.menuBar());
        // The commands are cut off from what they do (quitting would end this test) and only counted;
        // none of them may fire during the capture.
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions())
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        }
        QAction* matching = nullptr;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                window.addAction(a);
                spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
                if (a->shortcut() == shortcut)
                    matching = a;
            }
        }
        QVERIFY(matching);
        QSignalSpy matchingSpy(matching, &QAction::triggered);
        auto* page = new SettingsView(rig.stores());
        window.setCentralWidget(page);
        window.resize(800, 600);
        window.show();
        QTRY_VERIFY(ActiveWindow::current() && ActiveWindow::current()->pid == QCoreApplication::applicationPid());
        QTRY_VERIFY(window.isActiveWindow());

        // Outside a capture the window's shortcut works.
        chord({ XK_Control_L, letter });
        QTRY_COMPARE(matchingSpy.size(), 1);

        QTest::mouseClick(page->hotKeyButton(), Qt::LeftButton);
        QVERIFY(rig.hotKey->isCapturing());
        chord({ XK_Control_L, letter });
        QTRY_VERIFY(!rig.hotKey->isCapturing());
        QCOMPARE(rig.hotKey->hotKeyName(), name);
        QVERIFY(!rig.hotKey->isTaken());
        QCOMPARE(matchingSpy.size(), 1);
        int fired = 0;
        for (const auto& s : spies)
            fired += int(s->size());
        QCOMPARE(fired, 1); // only the press before the capture
        QCOMPARE(page->hotKeyBadge()->text(), name);
    }
};

QTEST_MAIN(TstSettingsHotKeyX11)
#include "tst_settings_hotkey_x11.moc"

/*
 * Runs the selection toolbar as a real window on an X display, with xdotool producing the pointer
 * and key input and a second X client standing for another application. Each test presents the
 * toolbar at an anchor, waits until the server and window manager have caught up, and then checks
 * its position, the active window or the logged callbacks. xdotool finishing does not mean that
 * the input has arrived here, so most results are polled for, and a press that must change nothing
 * is first counted through RawButtonMonitor. An active own window and the other client's fixed
 * position are set up once for all tests.
 */
#include "ai/AIPromptDefaults.h"
#include "ai/ui/AISelectionToolbarContent.h"
#include "ai/ui/AISelectionToolbarPresenter.h"
#include "ai/ui/AISelectionToolbarRow.h"
#include "interface/kit/FloatingPanel.h"
#include "platform/x11/RawButtonMonitor.h"
#include "support/OtherXClient.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

// The selection toolbar on a real X server under a window manager: where it lands, that it leaves the
// focus where it was, and what closes it (presses in another client reach us only as XInput2 events).
class TstAIToolbarX11 : public QObject {
    Q_OBJECT

    QWidget* m_window = nullptr;
    QProcess m_other;
    QStringList m_events;

    static AISelectionToolbarPresenter& presenter() { return AISelectionToolbarPresenter::shared(); }
    static void xdotool(const QStringList& args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0); }
    // Moves the real pointer and then clicks there. The buttons are numbered as in X: 1 left, 2
    // middle, 3 right.
    void clickAt(const QPoint& at, int button)
    {
        xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
        xdotool({ QStringLiteral("click"), QString::number(button) });
    }

    // Returns after the panel has been exposed, so that clicks and position checks meet a window
    // already on the screen. The fade-in may still be running.
    void present(const QRect& anchor)
    {
        presenter().present(
            anchor, AIPromptDefaults::defaults(),
            [this](const AIPromptTemplate& t) { m_events << QStringLiteral("pick ") + t.id; },
            [this] { m_events << QStringLiteral("close"); });
        QVERIFY(presenter().panel());
        QVERIFY(QTest::qWaitForWindowExposed(presenter().panel()));
    }

    static bool panelWindowExists()
    {
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(
            windows.cbegin(), windows.cend(), [](QWidget* w) { return qobject_cast<FloatingPanel*>(w); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests depend on raw button events from X, so any other platform plugin ends the run
        // here.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(RawButtonMonitor::shared().isAvailable());
        // A window of 300x120 at (1500, 900) has its centre at (1650, 960), the point clicked
        // below. Both have to change together, and the screen must be large enough to hold it.
        QVERIFY(startOtherXClient(m_other, QStringLiteral("300x120+1500+900")));
        m_window = new QWidget;
        m_window->setWindowTitle(QStringLiteral("заметка"));
        m_window->setGeometry(100, 100, 700, 500);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->activateWindow();
        // The focus tests compare the active window with this one, so it has to be active before
        // the first toolbar appears.
        QTRY_COMPARE(QApplication::activeWindow(), m_window);
    }
    void cleanupTestCase()
    {
        delete m_window;
        m_other.kill();
        // Waits for the killed process to end, since a QProcess should not be destroyed while its
        // program is running.
        m_other.waitForFinished();
    }
    void init() { m_events.clear(); }
    void cleanup()
    {
        presenter().close();
        QTRY_VERIFY(!panelWindowExists());
    }

    void landsBesideTheSelectionWithoutTakingTheFocus()
    {
        // The second anchor lies 20 pixels below the top of the available area. The panel is at
        // least 140 high, so it cannot fit above and has to go below.
        const QRect frame = QGuiApplication::primaryScreen()->availableGeometry();
        // In the middle: above the selection. Near the top: below it.
        for (const QRect& anchor : { QRect(400, 400, 120, 18), QRect(400, frame.top() + 20, 120, 18) }) {
            present(anchor);
            FloatingPanel* panel = presenter().panel();
            const QPoint expected = AISelectionToolbarPresenter::computeOrigin(anchor, panel->size());
            // The window manager moves the window in its own time, so the position is polled.
            // frameGeometry() counts any decoration too, so an added frame would show up as a
            // difference.
            QTRY_COMPARE(panel->frameGeometry().topLeft(), expected);
            // Tells the two anchors apart: 400 is the middle one. QRect::bottom() is the last row
            // inside, hence the + 1; for the first anchor the panel's last row is 393 and the gap
            // runs up to 400.
            if (anchor.y() > 300)
                QCOMPARE(panel->frameGeometry().bottom() + 1, anchor.top() - 6);
            else
                QCOMPARE(panel->frameGeometry().top(), anchor.bottom() + 1 + 6);
            // The focus is examined after the fade-in has ended, which leaves time for an unwanted
            // activation to happen and be seen.
            QTRY_COMPARE(panel->windowOpacity(), 1.0);
            // Still our window's focus, and no activation of the panel.
            QCOMPARE(QApplication::activeWindow(), m_window);
            QVERIFY(!panel->isActiveWindow());
            presenter().close();
        }
        // Against the right edge: inside the screen.
        present(QRect(frame.right() - 30, 500, 20, 18));
        // The anchor's centre is about 20 pixels from the edge and the panel is at least 220 wide,
        // so centring would run off the screen; it is held with its right side on the edge.
        QTRY_COMPARE(presenter().panel()->frameGeometry().right(), frame.right());
        // Moved with the selection.
        const QRect moved(300, 700, 60, 18);
        presenter().reposition(moved);
        QTRY_COMPARE(presenter().panel()->frameGeometry().topLeft(),
            AISelectionToolbarPresenter::computeOrigin(moved, presenter().panel()->size()));
        QCOMPARE(QApplication::activeWindow(), m_window);
    }

    void closesOnOutsideClicksAndEscape()
    {
        // A middle click in another client leaves it; left and right close it.
        present(QRect(400, 400, 120, 18));
        // Created before the click so that the press is counted. Only once it has arrived does the
        // panel's presence prove that a middle press was ignored.
        QSignalSpy presses(&RawButtonMonitor::shared(), &RawButtonMonitor::buttonPressed);
        clickAt(QPoint(1650, 960), 2);
        QTRY_COMPARE(presses.size(), 1);
        QVERIFY(presenter().panel());
        clickAt(QPoint(1650, 960), 1);
        QTRY_VERIFY(!presenter().panel());
        QCOMPARE(m_events, QStringList { QStringLiteral("close") });

        present(QRect(400, 400, 120, 18));
        clickAt(QPoint(1650, 960), 3);
        QTRY_VERIFY(!presenter().panel());

        // A click in the header stays; a click in our own window closes.
        present(QRect(400, 400, 120, 18));
        QWidget* header = presenter().content()->header();
        QTRY_COMPARE(presenter().panel()->windowOpacity(), 1.0);
        // A new spy starts from zero, so the count of 1 below belongs to the click in the header.
        QSignalSpy headerPress(&RawButtonMonitor::shared(), &RawButtonMonitor::buttonPressed);
        clickAt(header->mapToGlobal(QPoint(30, header->height() / 2)), 1);
        QTRY_COMPARE(headerPress.size(), 1);
        // Lets work queued by the press run first; otherwise the panel could pass the check and
        // close just afterwards.
        QCoreApplication::processEvents();
        QVERIFY(presenter().panel());
        // This point lies in the lower left of the window, well clear of the panel, which sits
        // above y = 400 around x = 460.
        clickAt(m_window->mapToGlobal(QPoint(20, 450)), 1);
        QTRY_VERIFY(!presenter().panel());

        // Escape typed into our window closes it; another key does not.
        m_window->activateWindow();
        // xdotool sends keys to the window that has the focus, so our window must be active before
        // anything is typed.
        QTRY_COMPARE(QApplication::activeWindow(), m_window);
        present(QRect(400, 400, 120, 18));
        xdotool({ QStringLiteral("key"), QStringLiteral("a") });
        xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
        QTRY_VERIFY(!presenter().panel());
    }

    void realClickOnARowPicks()
    {
        present(QRect(400, 400, 120, 18));
        QTRY_COMPARE(presenter().panel()->windowOpacity(), 1.0);
        AISelectionToolbarRow* row = presenter().content()->rows().at(3);
        // The id is copied before the click, because the pick closes the toolbar and the row
        // should not be used after that.
        const QString id = row->promptTemplate().id;
        clickAt(row->mapToGlobal(row->rect().center()), 1);
        QTRY_VERIFY(!presenter().panel());
        // The pick is reported before the close, the same order as with a click sent inside the
        // process.
        QCOMPARE(m_events, (QStringList { QStringLiteral("pick ") + id, QStringLiteral("close") }));
    }
};

QTEST_MAIN(TstAIToolbarX11)
#include "tst_ai_toolbar_x11.moc"

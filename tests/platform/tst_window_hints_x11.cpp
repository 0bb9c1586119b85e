// Floating panels under a window manager: Qt offers WM_TAKE_FOCUS even for a window that accepts no
// focus, and a window manager may then activate it, taking the focus from the application the user
// dictates into. With the platform's hints the panel never gets the focus and the capsule stays on
// every desktop; the application's own panels (the capsule, a dropdown list) ask for those hints.
#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelPresenter.h"
#include "app/ui/OverlayPanelWindow.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/FloatingPanel.h"
#include "interface/kit/UIDropdownPicker.h"
#include "platform/ActiveWindow.h"
#include "platform/PlatformServices.h"
#include "platform/WindowHints.h"
#include "support/XProbe.h"

#include <QHBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

QWindow* normalWindow(const QRect& geometry)
{
    auto* w = new QWindow;
    w->setSurfaceType(QSurface::RasterSurface);
    w->setGeometry(geometry);
    return w;
}

bool isActive(const QWindow* w)
{
    const auto a = ActiveWindow::current();
    return a && a->windowId == w->winId();
}

} // namespace

class TstWindowHintsX11 : public QObject {
    Q_OBJECT
private:
    XProbe m_x;

    // Shows another window and waits until the window manager has made it active: by then it has
    // handled everything mapped before it.
    void settleWith(QWindow* marker)
    {
        marker->show();
        QTRY_VERIFY(isActive(marker));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_x.isOpen());
    }

    void panelNeverTakesTheFocus_data()
    {
        QTest::addColumn<bool>("hints");
        // Without the hints this window manager activates the panel: the case the hints are for.
        QTest::newRow("Qt's flags only: the panel is activated") << false;
        QTest::newRow("with the platform's hints") << true;
    }
    void panelNeverTakesTheFocus()
    {
        QFETCH(bool, hints);
        WindowHints& platform = PlatformServices::shared().windowHints();
        std::unique_ptr<QWindow> user(normalWindow({ 100, 100, 300, 200 }));
        user->show();
        QTRY_VERIFY(isActive(user.get()));

        std::unique_ptr<QWindow> panel(normalWindow({ 600, 600, 200, 40 }));
        panel->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        panel->create();
        m_x.watch(panel->winId());
        std::unique_ptr<QWindow> marker(normalWindow({ 100, 500, 100, 100 }));

        for (int round = 0; round < 2; ++round) {
            if (hints) {
                platform.neverTakeFocus(panel.get());
                platform.showOnAllDesktops(panel.get());
            }
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            settleWith(marker.get());
            const bool panelFocused = m_x.focusedSinceLastLook().contains(panel->winId());
            QCOMPARE(panelFocused, !hints);
            if (!hints)
                return;

            const QStringList protocols = m_x.protocols(panel->winId());
            QVERIFY(!protocols.contains(QStringLiteral("WM_TAKE_FOCUS")));
            QVERIFY(protocols.contains(QStringLiteral("WM_DELETE_WINDOW")));
            const QStringList states = m_x.states(panel->winId());
            for (const char* s : { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                     "_NET_WM_STATE_ABOVE" })
                QCOMPARE(states.count(QString::fromLatin1(s)), 1);
            // On all desktops: 0xFFFFFFFF.
            QCOMPARE(m_x.cardinal(panel->winId(), "_NET_WM_DESKTOP"), std::optional<quint32>(0xFFFFFFFFu));

            // Shown again after a hide (the window manager forgets its hints in between).
            panel->hide();
            marker->hide();
            user->requestActivate();
            QTRY_VERIFY(isActive(user.get()));
        }
    }

    void theCapsuleAndTheDropdownAskForThem()
    {
        OverlayPanelManager::shared().setSoundGate([] { return false; });
        OverlayPanelManager::shared().setPanelFactory(
            OverlayPanelWindow::factory(PlatformServices::shared().windowHints()));
        OverlayPanelPresenter::showRecording();
        QWidget* capsule = dynamic_cast<OverlayPanelWindow*>(OverlayPanelManager::shared().panel());
        QVERIFY(capsule);
        QVERIFY(capsule->isVisible());
        QVERIFY(!m_x.protocols(capsule->winId()).contains(QStringLiteral("WM_TAKE_FOCUS")));
        QVERIFY(m_x.states(capsule->winId()).contains(QStringLiteral("_NET_WM_STATE_STICKY")));
        OverlayPanelPresenter::hide();

        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* picker = new UIDropdownPicker;
        picker->setOptions({ { QStringLiteral("Один"), {}, 1 }, { QStringLiteral("Два"), {}, 2 } });
        picker->setSelection(1);
        layout->addWidget(picker, 0, Qt::AlignTop | Qt::AlignLeft);
        window.setGeometry(100, 100, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!picker->isSuppressingOpen());
        QTest::mouseClick(picker, Qt::LeftButton);
        QVERIFY(picker->isOpen());
        FloatingPanel* list = DropdownPresenter::shared().panel();
        QVERIFY(list && list->isVisible());
        QVERIFY(!m_x.protocols(list->winId()).contains(QStringLiteral("WM_TAKE_FOCUS")));
        QTRY_VERIFY(isActive(window.windowHandle()));
        DropdownPresenter::shared().close();
    }
};

QTEST_MAIN(TstWindowHintsX11)
#include "tst_window_hints_x11.moc"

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

#include <QHBoxLayout>
#include <QWindow>
#include <QtTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The test's own X connection: reads properties and sees every focus event of the windows it watches,
// so no activation slips by between two looks.
class XProbe {
public:
    XProbe()
        : m_dpy(XOpenDisplay(nullptr))
    {
    }
    ~XProbe()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    bool isOpen() const { return m_dpy; }
    Atom atom(const char* name) { return XInternAtom(m_dpy, name, False); }

    void watchFocus(WId w)
    {
        XSelectInput(m_dpy, Window(w), FocusChangeMask);
        XSync(m_dpy, False);
    }
    // The watched windows that received the focus since the last call.
    QList<WId> focusedSinceLastLook()
    {
        XSync(m_dpy, False);
        QList<WId> out;
        while (XPending(m_dpy)) {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            if (ev.type == FocusIn)
                out << WId(ev.xfocus.window);
        }
        return out;
    }

    QList<Atom> atoms(WId w, const char* property)
    {
        QList<Atom> out;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, Window(w), atom(property), 0, 1024, False, AnyPropertyType, &type, &format,
                &items, &after, &data)
                == Success
            && data) {
            if (format == 32) {
                const auto* a = reinterpret_cast<const unsigned long*>(data);
                out = QList<Atom>(a, a + items);
            }
            XFree(data);
        }
        return out;
    }

    QStringList protocols(WId w) { return names(atoms(w, "WM_PROTOCOLS")); }
    QStringList states(WId w) { return names(atoms(w, "_NET_WM_STATE")); }

private:
    QStringList names(const QList<Atom>& list)
    {
        QStringList out;
        for (Atom a : list) {
            char* n = XGetAtomName(m_dpy, a);
            out << QString::fromLatin1(n ? n : "?");
            if (n)
                XFree(n);
        }
        return out;
    }

    Display* m_dpy;
};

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
        m_x.watchFocus(panel->winId());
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
            // All desktops: 0xFFFFFFFF on the wire (Xlib hands 32-bit items back sign-extended).
            const QList<Atom> desktop = m_x.atoms(panel->winId(), "_NET_WM_DESKTOP");
            QCOMPARE(desktop.size(), 1);
            QCOMPARE(desktop.first() & 0xFFFFFFFFul, 0xFFFFFFFFul);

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

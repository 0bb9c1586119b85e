#include "app/ui/OverlayPanelWindow.h"

#include "app/OverlayPanelManager.h"
#include "app/ui/FloatingWidgetView.h"
#include "interface/kit/FloatingPanel.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <qguiapplication_platform.h>

namespace {

// On X11: on every desktop (sticky), so the capsule follows the user from one workspace to the next.
// Set on the unmapped window, where the window manager reads it when the panel is first shown.
void makeSticky(QWidget* w)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return;
    const Window win = Window(w->winId());
    const unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    const Atom states[] = { XInternAtom(dpy, "_NET_WM_STATE_STICKY", False),
        XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False), XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False) };
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
        reinterpret_cast<const unsigned char*>(states), 3);
    XFlush(dpy);
}

} // namespace

OverlayPanelWindow::OverlayPanelWindow(OverlayPanelState* state)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_view(new FloatingWidgetView(state, false, this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(OverlayPanelManager::kWidth, OverlayPanelManager::kHeight);
    m_view->move(0, 0);
    connect(m_view, &FloatingWidgetView::capsuleRectChanged, this, &OverlayPanelWindow::updateMask);
    updateMask();
}

OverlayPanelManager::PanelFactory OverlayPanelWindow::factory()
{
    return [](OverlayPanelState* state) { return new OverlayPanelWindow(state); };
}

void OverlayPanelWindow::updateMask()
{
    // Without a compositor a translucent window shows black corners; the mask keeps the pill's shape.
    if (FloatingPanel::canBeTranslucent()) {
        clearMask();
        return;
    }
    QPainterPath path;
    const QRectF r = m_view->capsuleRect();
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void OverlayPanelWindow::orderFront(const QRect& frame)
{
    setGeometry(frame);
    if (!m_madeSticky) {
        m_madeSticky = true;
        makeSticky(this);
    }
    show();
    raise();
}

void OverlayPanelWindow::setFrame(const QRect& frame)
{
    setGeometry(frame);
}

void OverlayPanelWindow::orderOut()
{
    hide();
}

bool OverlayPanelWindow::isShown() const
{
    return isVisible();
}

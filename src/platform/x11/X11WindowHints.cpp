#include "platform/x11/X11WindowHints.h"

#include "platform/x11/CompositorCheck.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <vector>

namespace {

// Qt's display and the window's id, when the window is an X11 window that is not shown.
struct Target {
    Display* display = nullptr;
    Window window = 0;
};

// `shown`: the window must be shown (else: must not be).
Target targetOf(QWindow* window, bool shown = false)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!window || !app || window->isVisible() != shown || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    // Creates the native window where it does not exist yet.
    return { display, Window(window->winId()) };
}

} // namespace

void X11WindowHints::neverTakeFocus(QWindow* window)
{
    const Target t = targetOf(window);
    if (!t.display)
        return;
    // Qt has already said "no input" in WM_HINTS; what is left is the WM_TAKE_FOCUS protocol it lists
    // for every window (WM_DELETE_WINDOW, the ping and the sync request stay).
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(t.display, t.window, &protocols, &count))
        return;
    const Atom takeFocus = XInternAtom(t.display, "WM_TAKE_FOCUS", False);
    std::vector<Atom> kept;
    for (int i = 0; i < count; ++i) {
        if (protocols[i] != takeFocus)
            kept.push_back(protocols[i]);
    }
    XFree(protocols);
    if (int(kept.size()) != count)
        XSetWMProtocols(t.display, t.window, kept.data(), int(kept.size()));
    XFlush(t.display);
}

void X11WindowHints::showOnAllDesktops(QWindow* window)
{
    const Target t = targetOf(window);
    if (!t.display)
        return;
    const unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(t.display, t.window, XInternAtom(t.display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    // Added to what the state already holds: Qt merges its own states (above, on top) into it on show.
    const Atom stateAtom = XInternAtom(t.display, "_NET_WM_STATE", False);
    std::vector<Atom> states;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            t.display, t.window, stateAtom, 0, 1024, False, XA_ATOM, &type, &format, &items, &after, &data)
            == Success
        && data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + items);
        }
        XFree(data);
    }
    for (const char* name : { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }) {
        const Atom a = XInternAtom(t.display, name, False);
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    XChangeProperty(t.display, t.window, stateAtom, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    XFlush(t.display);
}

void X11WindowHints::showAsNotification(QWindow* window)
{
    const Target t = targetOf(window);
    if (!t.display)
        return;
    // The one type, with no fallback: a window manager that knows no notifications treats the window as
    // a normal one either way, and a fallback of "utility" is what made it focusable.
    const Atom type = XInternAtom(t.display, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False);
    XChangeProperty(t.display, t.window, XInternAtom(t.display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    XFlush(t.display);
}

void X11WindowHints::keepOnAllDesktops(QWindow* window)
{
    const Target t = targetOf(window, true);
    if (!t.display)
        return;
    const Window root = DefaultRootWindow(t.display);
    const auto send = [&](const char* type, std::initializer_list<long> data) {
        XEvent ev {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = t.window;
        ev.xclient.message_type = XInternAtom(t.display, type, False);
        ev.xclient.format = 32;
        int i = 0;
        for (long d : data)
            ev.xclient.data.l[i++] = d;
        XSendEvent(t.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    };
    // Source 1: an application's own request.
    send("_NET_WM_DESKTOP", { long(0xFFFFFFFFul), 1 });
    const long add = 1;
    send("_NET_WM_STATE",
        { add, long(XInternAtom(t.display, "_NET_WM_STATE_STICKY", False)),
            long(XInternAtom(t.display, "_NET_WM_STATE_SKIP_TASKBAR", False)), 1 });
    send("_NET_WM_STATE",
        { add, long(XInternAtom(t.display, "_NET_WM_STATE_SKIP_PAGER", False)),
            long(XInternAtom(t.display, "_NET_WM_STATE_ABOVE", False)), 1 });
    XFlush(t.display);
}

bool X11WindowHints::canBeTranslucent()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return CompositorCheck::isRunning();
}

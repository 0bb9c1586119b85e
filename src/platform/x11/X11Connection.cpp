/*
 * Finds the window that the window manager names in a root window property, describes it, and asks
 * for another to be activated. Both queries start at activeWindowOf() and then read from the
 * window itself, which belongs to another client and can vanish at any moment. So they work under
 * an X11ErrorTrap and check trap.sync() before they give a result. If the display could not be
 * opened, the queries and requests return at once.
 */
#include "platform/x11/X11Connection.h"

#include "platform/x11/X11ErrorTrap.h"

#include <QFileInfo>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// A window property of 32-bit items as numbers (Xlib hands them back as longs).
std::optional<unsigned long> cardinalProperty(Display* d, Window w, const char* name, Atom type)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(d, name, False);
    // Offset 0 and length 1 ask for a single 32-bit item, however long the property is. A property
    // that does not exist still counts as Success, hence the test of the data pointer.
    if (XGetWindowProperty(d, w, atom, 0, 1, False, type, &actualType, &actualFormat, &count, &after, &data) != Success
        || !data) {
        return std::nullopt;
    }
    std::optional<unsigned long> out;
    // A property of another type than the one asked for comes back with its real format but no
    // items, so the format alone does not prove there is a value to read.
    if (actualFormat == 32 && count >= 1)
        out = reinterpret_cast<unsigned long*>(data)[0];
    XFree(data);
    return out;
}

// The window the window manager names active, if any; read under the caller's error trap.
std::optional<Window> activeWindowOf(Display* d)
{
    const auto active = cardinalProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // The property can exist and hold 0, which says that no window is active.
    if (!active || *active == 0)
        return std::nullopt;
    return Window(*active);
}

} // namespace

X11Connection::X11Connection()
    : m_display(XOpenDisplay(nullptr))
{
}

X11Connection::~X11Connection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<ActiveWindow> X11Connection::activeWindow()
{
    if (!m_display)
        return std::nullopt;
    X11ErrorTrap trap(m_display);
    const auto active = activeWindowOf(m_display);
    if (!active)
        return std::nullopt;
    ActiveWindow w;
    w.windowId = *active;
    // The client sets this property itself and may leave it out; the pid then keeps its default
    // and the executable lookup below depends on that default.
    if (const auto pid = cardinalProperty(m_display, w.windowId, "_NET_WM_PID", XA_CARDINAL))
        w.pid = qint64(*pid);
    XClassHint hint {};
    if (XGetClassHint(m_display, w.windowId, &hint)) {
        // fromLocal8Bit() copies the text and turns a null pointer into a null string, so Xlib's
        // strings can be freed right after.
        w.wmInstance = QString::fromLocal8Bit(hint.res_name);
        w.wmClass = QString::fromLocal8Bit(hint.res_class);
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    // A window that vanished between the reads is no target.
    if (trap.sync() != 0)
        return std::nullopt;
    // The link names the program behind the process: for pid 1234 it is /proc/1234/exe. The target
    // is empty when the link cannot be read, as for a process that has ended, and the path is then
    // left unset.
    if (w.pid > 0) {
        const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(w.pid));
        const QString target = exe.symLinkTarget();
        if (!target.isEmpty())
            w.executablePath = target;
    }
    return w;
}

std::optional<QRect> X11Connection::activeWindowFrame()
{
    if (!m_display)
        return std::nullopt;
    X11ErrorTrap trap(m_display);
    const auto active = activeWindowOf(m_display);
    if (!active)
        return std::nullopt;
    const Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // A window manager that frames windows reparents them: only a translation to the root gives the place.
    const bool ok = XGetWindowAttributes(m_display, *active, &attributes)
        && XTranslateCoordinates(m_display, *active, root, 0, 0, &x, &y, &child);
    if (trap.sync() != 0 || !ok)
        return std::nullopt;
    // Place and size are those of the client window, without the window manager's frame. A client
    // at (4, 28) in a borderless frame at (100, 50) gives x = 104, y = 78.
    return QRect(x, y, attributes.width, attributes.height);
}

void X11Connection::activate(unsigned long windowId)
{
    if (!m_display || !windowId)
        return;
    X11ErrorTrap trap(m_display);
    const Window root = DefaultRootWindow(m_display);
    XEvent ev {};
    ev.xclient.type = ClientMessage;
    // The event names the window to activate here, although it is sent to the root window.
    ev.xclient.window = windowId;
    ev.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2; // source: a pager, which window managers obey without focus-stealing rules
    ev.xclient.data.l[1] = CurrentTime;
    ev.xclient.data.l[2] = 0;
    // These masks on the root deliver the event to the window manager. It is a request: on return
    // the window manager may not have acted yet, and it may refuse.
    XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    trap.sync();
}

bool X11Connection::hasXTest()
{
    if (!m_display)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Xlib insists on the four output values, but only the presence of the extension counts here.
    return XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor);
}

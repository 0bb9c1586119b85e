#pragma once

// The test's own X connection to look at windows as a window manager sees them: their properties, and
// every focus and unmap event of the windows it watches, so no activation or hiding slips by between
// two looks.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtGlobal>
// Qt's headers first: Xlib's macros (KeyPress, FocusIn, None) would break them.
#include <QtTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <optional>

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
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool isOpen() const { return m_dpy; }
    Display* display() const { return m_dpy; }
    Atom atom(const char* name) { return XInternAtom(m_dpy, name, False); }

    // Focus and unmap events of `w` are kept from now on.
    void watch(WId w)
    {
        XSelectInput(m_dpy, Window(w), FocusChangeMask | StructureNotifyMask);
        XSync(m_dpy, False);
    }
    // The watched windows that received the focus since the last look.
    QList<WId> focusedSinceLastLook() { return eventsSinceLastLook(FocusIn); }
    // The watched windows that were unmapped since the last look.
    QList<WId> unmappedSinceLastLook() { return eventsSinceLastLook(UnmapNotify); }

    bool isViewable(WId w)
    {
        XWindowAttributes a {};
        return XGetWindowAttributes(m_dpy, Window(w), &a) && a.map_state == IsViewable;
    }

    // Where the window lies on the root window, inside any frame of the window manager's.
    QPoint rootPosition(WId w)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(m_dpy, Window(w), DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
        return QPoint(x, y);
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
    // A 32-bit number property (Xlib hands 32-bit items back sign-extended: cut to 32 bits).
    std::optional<quint32> cardinal(WId w, const char* property)
    {
        const QList<Atom> items = atoms(w, property);
        if (items.isEmpty())
            return std::nullopt;
        return quint32(items.first() & 0xFFFFFFFFul);
    }
    WId root() const { return WId(DefaultRootWindow(m_dpy)); }

    QStringList protocols(WId w) { return names(atoms(w, "WM_PROTOCOLS")); }
    QStringList states(WId w) { return names(atoms(w, "_NET_WM_STATE")); }
    QStringList windowTypes(WId w) { return names(atoms(w, "_NET_WM_WINDOW_TYPE")); }

    // Asks the window manager to show another desktop, as a pager does.
    void switchToDesktop(quint32 desktop)
    {
        XEvent ev {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = DefaultRootWindow(m_dpy);
        ev.xclient.message_type = atom("_NET_CURRENT_DESKTOP");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(desktop);
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XSync(m_dpy, False);
    }

private:
    QList<WId> eventsSinceLastLook(int type)
    {
        XSync(m_dpy, False);
        while (XPending(m_dpy)) {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            if (ev.type == FocusIn)
                m_focused << WId(ev.xfocus.window);
            else if (ev.type == UnmapNotify)
                m_unmapped << WId(ev.xunmap.window);
        }
        QList<WId> out;
        (type == FocusIn ? m_focused : m_unmapped).swap(out);
        return out;
    }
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
    QList<WId> m_focused;
    QList<WId> m_unmapped;
};

#pragma once

#include "platform/ActiveWindow.h"

#include <QRect>
#include <optional>

struct _XDisplay;

// One private connection to the X server (from $DISPLAY), closed with the object. Each thread that
// talks to X directly uses its own connection, so nothing is shared with Qt's.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }

    // The EWMH active window with its process and class; nullopt without a window manager's answer.
    std::optional<ActiveWindow> activeWindow();
    // The EWMH active window's rectangle on the root window; nullopt without a window manager's answer.
    std::optional<QRect> activeWindowFrame();
    // Asks the window manager to activate the window (a _NET_ACTIVE_WINDOW message, as a pager would).
    void activate(unsigned long windowId);
    bool hasXTest();

private:
    _XDisplay* m_display;
};

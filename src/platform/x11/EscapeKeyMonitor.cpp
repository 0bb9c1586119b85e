/*
 * Turns raw key presses from the X server into escapePressed(). The first start() opens the
 * connection, which then stays open until destruction; after that start() and stop() only change
 * the event mask on the root window and switch the socket notifier. While active, the notifier
 * wakes drain(), which empties Xlib's queue and emits at most one signal per pass.
 */
#include "platform/x11/EscapeKeyMonitor.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <cstring>

EscapeKeyMonitor::EscapeKeyMonitor(QObject* parent)
    : QObject(parent)
{
}

EscapeKeyMonitor::~EscapeKeyMonitor()
{
    // Must come first, as it still talks to the display. The notifier then goes before the
    // connection whose descriptor it watches.
    stop();
    delete m_notifier;
    if (m_display)
        XCloseDisplay(m_display);
}

bool EscapeKeyMonitor::open()
{
    // A display without usable XInput stays open with m_xiOpcode at -1, so later calls fail at
    // once. A display that could not be opened is tried again.
    if (m_display)
        return m_xiOpcode >= 0;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    int event = 0, error = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)) {
        m_xiOpcode = -1;
        return false;
    }
    int major = 2, minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success) {
        m_xiOpcode = -1;
        return false;
    }
    m_escapeKeycode = XKeysymToKeycode(m_display, XK_Escape);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EscapeKeyMonitor::drain);
    // A new notifier is enabled; this one stays off until start() has selected events.
    m_notifier->setEnabled(false);
    return true;
}

bool EscapeKeyMonitor::start()
{
    if (m_active)
        return true;
    if (!open())
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)];
    std::memset(bits, 0, sizeof bits);
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    // Xlib buffers requests: without the flush the selection could sit in this process and no
    // press would arrive.
    XFlush(m_display);
    m_notifier->setEnabled(true);
    m_active = true;
    return true;
}

void EscapeKeyMonitor::stop()
{
    if (!m_active)
        return;
    m_active = false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)];
    // An empty mask for the same devices cancels the selection made in start().
    std::memset(bits, 0, sizeof bits);
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XSync(m_display, True); // drops what is still queued
    m_notifier->setEnabled(false);
}

void EscapeKeyMonitor::drain()
{
    bool escape = false;
    // One wake-up can stand for several events, and those Xlib has already read into its queue no
    // longer wake the notifier, so the loop goes on until none is left.
    while (m_display && XPending(m_display) > 0) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        XGenericEventCookie* cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode)
            continue;
        if (cookie->evtype != XI_RawKeyPress || !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        // The detail of a raw key event is its keycode. A keycode of 0 means the keymap has no
        // Escape key, and then nothing matches.
        escape = escape || (m_active && m_escapeKeycode != 0 && unsigned(raw->detail) == m_escapeKeycode);
        XFreeEventData(m_display, cookie);
    }
    // Emitted after the loop, so a slot may call stop() without disturbing the reading. Three
    // presses in one batch give one signal.
    if (escape)
        Q_EMIT escapePressed();
}

/*
 * Passes mouse-button presses seen on the root window on as buttonPressed() while the hold count
 * is above zero. The first acquire() opens the connection if needed and selects the events, and
 * the last release() deselects them, both through select(), which waits for the server. The socket
 * notifier drives readEvents(); select(false) also calls it, to empty the queue.
 */
#include "platform/x11/RawButtonMonitor.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

} // namespace

RawButtonMonitor& RawButtonMonitor::shared()
{
    // Never deleted, so no destructor of it runs during static destruction at exit.
    static auto* instance = new RawButtonMonitor;
    return *instance;
}

bool RawButtonMonitor::isAvailable()
{
    return open();
}

bool RawButtonMonitor::open()
{
    // The first outcome is final: after a failure later calls return false without trying again.
    if (m_tried)
        return m_display != nullptr;
    m_tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int event = 0, error = 0;
    int major = 2, minor = 2;
    // XIQueryVersion overwrites major and minor with the server's answer: 2.1 is turned down here,
    // 2.2 passes.
    if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RawButtonMonitor::readEvents);
    return true;
}

void RawButtonMonitor::acquire()
{
    // The hold counts even when open() fails, so each acquire() still needs its release(). A
    // second hold takes the count from 1 to 2 and selects nothing anew.
    ++m_holders;
    if (m_holders == 1 && open())
        select(true);
}

void RawButtonMonitor::release()
{
    // A surplus release is ignored; a count below zero would keep the next acquire() from reaching
    // 1 and selecting.
    if (m_holders == 0)
        return;
    --m_holders;
    if (m_holders == 0 && m_display)
        select(false);
}

void RawButtonMonitor::select(bool on)
{
    Display* d = dpy(m_display);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on)
        XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(d, DefaultRootWindow(d), &mask, 1);
    // Round trip: once this returns the server delivers (or stops delivering) the presses.
    XSync(d, False);
    // Set before the queue is emptied: readEvents() then sees false, so leftover presses are read
    // but not emitted.
    m_selected = on;
    if (!on)
        readEvents(); // drop what was queued while selected
}

void RawButtonMonitor::readEvents()
{
    Display* d = dpy(m_display);
    if (!d)
        return;
    while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        XGenericEventCookie* cookie = &ev.xcookie;
        // XGetEventData stands last in the test, so whenever the loop skips an event there is no
        // event data to free.
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(d, cookie))
            continue;
        int button = 0;
        if (cookie->evtype == XI_RawButtonPress)
            button = static_cast<XIRawEvent*>(cookie->data)->detail;
        // The button number has been copied out, so the data is freed before any slot runs.
        XFreeEventData(d, cookie);
        if (button > 0 && m_selected)
            Q_EMIT buttonPressed(button);
    }
}

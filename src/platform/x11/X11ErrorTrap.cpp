#include "platform/x11/X11ErrorTrap.h"

#include <QMutex>
#include <X11/Xlib.h>

namespace {

// Xlib has one error handler per process; traps nest and record only errors of their own display.
QRecursiveMutex g_lock;
struct Active {
    Display* display;
    int firstError;
    Active* outer;
};
thread_local Active* g_active = nullptr;

int onError(Display* display, XErrorEvent* event)
{
    for (Active* a = g_active; a; a = a->outer) {
        if (a->display == display) {
            if (a->firstError == 0)
                a->firstError = event->error_code;
            return 0;
        }
    }
    // An error on a connection nobody is watching: note it instead of exiting as Xlib's default does.
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    qWarning("X11 error ignored: %s (request %d)", text, int(event->request_code));
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(_XDisplay* display)
    : m_display(display)
{
    g_lock.lock();
    auto* a = new Active { display, 0, g_active };
    g_active = a;
    m_previous = reinterpret_cast<void*>(XSetErrorHandler(onError));
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    Active* a = g_active;
    g_active = a->outer;
    delete a;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
    g_lock.unlock();
}

int X11ErrorTrap::sync()
{
    XSync(m_display, False);
    for (Active* a = g_active; a; a = a->outer) {
        if (a->display == m_display) {
            const int e = a->firstError;
            a->firstError = 0;
            return e;
        }
    }
    return 0;
}

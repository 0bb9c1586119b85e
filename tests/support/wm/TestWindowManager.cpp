// A tiny EWMH window manager for the tests' private X display: it maps windows, activates the newest
// one, honours _NET_ACTIVE_WINDOW requests and keeps _NET_ACTIVE_WINDOW and _NET_CLIENT_LIST current,
// which is all that "the active application" needs. No decorations, no placement.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

Display* dpy = nullptr;
Window root = 0;
// In the order they were added, oldest first and without duplicates; forget() relies on this order
// to find the newest one left.
std::vector<Window> clients;
// Zero stands for no active window and is published as such.
Window active = 0;
// Set only by onError(), and read once in main() after the attempt to become the window manager.
bool otherWm = false;

Atom atom(const char* name)
{
    return XInternAtom(dpy, name, False);
}

// Having a handler that returns matters in itself, since Xlib's default one ends the process.
// BadAccess on ChangeWindowAttributes is how the X server refuses the redirect selection on the
// root window when another client already holds it.
int onError(Display*, XErrorEvent* e)
{
    // Windows come and go between our requests; a vanished window is not our problem.
    if (e->request_code == 2 /* ChangeWindowAttributes */ && e->error_code == BadAccess)
        otherWm = true;
    return 0;
}

// Rewrites the whole list, so it must run after every change to `clients`. Xlib takes 32-bit
// format items as longs, which is how Window is stored, so the vector's memory can be passed as it
// is.
void publishClients()
{
    XChangeProperty(dpy, root, atom("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(clients.data()), int(clients.size()));
}

void publishActive()
{
    Window w = active;
    XChangeProperty(
        dpy, root, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&w), 1);
}

// A window without hints counts as accepting focus. One whose input hint is false is accepted only
// if it lists WM_TAKE_FOCUS among its protocols.
bool acceptsFocus(Window w)
{
    bool input = true;
    if (XWMHints* hints = XGetWMHints(dpy, w)) {
        if (hints->flags & InputHint)
            input = hints->input;
        XFree(hints);
    }
    // Windows that only take focus through WM_TAKE_FOCUS still count.
    Atom* protocols = nullptr;
    int count = 0;
    bool takeFocus = false;
    if (XGetWMProtocols(dpy, w, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            takeFocus |= protocols[i] == atom("WM_TAKE_FOCUS");
        XFree(protocols);
    }
    return input || takeFocus;
}

// Windows not in `clients` are ignored, so a new window must be added there before this is called.
// Whether the window accepts focus is not checked here; mapping and forget() ask that first.
void activate(Window w)
{
    if (std::find(clients.begin(), clients.end(), w) == clients.end())
        return;
    XRaiseWindow(dpy, w);
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    active = w;
    publishActive();
    XFlush(dpy);
}

// May run twice for one window, on its unmap and again on its destruction; the second call finds
// nothing and returns. The window is erased before a successor is sought, so it cannot be picked
// again. With A, B and C mapped in that order and C active, losing C tries B first, then A.
void forget(Window w)
{
    const auto it = std::find(clients.begin(), clients.end(), w);
    if (it == clients.end())
        return;
    clients.erase(it);
    publishClients();
    if (active == w) {
        // Cleared first so that a zero after the loop means no remaining window took over;
        // activate() sets and publishes it otherwise.
        active = 0;
        for (auto r = clients.rbegin(); r != clients.rend(); ++r) {
            if (acceptsFocus(*r)) {
                activate(*r);
                break;
            }
        }
        if (!active) {
            XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
            publishActive();
        }
    }
}

} // namespace

int main()
{
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "test-wm: no display\n");
        return 1;
    }
    root = DefaultRootWindow(dpy);
    XSetErrorHandler(onError);
    // The redirect mask turns the map and configure requests of top-level windows into events for
    // this process, which must then carry them out itself.
    XSelectInput(dpy, root, SubstructureRedirectMask | SubstructureNotifyMask);
    // Requests are buffered and errors arrive later, so without this round trip `otherWm` would be
    // tested before a refusal could have set it.
    XSync(dpy, False);
    if (otherWm) {
        std::fprintf(stderr, "test-wm: another window manager is running\n");
        return 1;
    }

    // Never mapped, it only carries properties. By the EWMH convention both the root and this
    // window name it, which lets clients tell a live window manager from a stale property.
    const Window check = XCreateSimpleWindow(dpy, root, -10, -10, 1, 1, 0, 0, 0);
    XChangeProperty(dpy, check, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(dpy, root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&check), 1);
    const char name[] = "brimvel-test-wm";
    XChangeProperty(dpy, check, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(name), int(std::strlen(name)));
    Atom supported[] = { atom("_NET_SUPPORTED"), atom("_NET_ACTIVE_WINDOW"), atom("_NET_CLIENT_LIST"),
        atom("_NET_SUPPORTING_WM_CHECK"), atom("_NET_WM_NAME") };
    XChangeProperty(dpy, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(supported), int(sizeof supported / sizeof supported[0]));
    publishClients();
    publishActive();
    XSync(dpy, False);

    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        switch (ev.type) {
        case MapRequest: {
            const Window w = ev.xmaprequest.window;
            // Selected before mapping, so that the window's own unmap and destroy events are
            // reported from the start.
            XSelectInput(dpy, w, StructureNotifyMask);
            XMapWindow(dpy, w);
            // A window that was hidden has been forgotten, so mapping it again appends it as the
            // newest; a repeated request for a listed window adds no duplicate.
            if (std::find(clients.begin(), clients.end(), w) == clients.end()) {
                clients.push_back(w);
                publishClients();
            }
            // A window that refuses focus is still listed as a client but leaves the active one
            // unchanged.
            if (acceptsFocus(w))
                activate(w);
            XFlush(dpy);
            break;
        }
        case ConfigureRequest: {
            // Grants the request as asked. The value mask marks which fields the client really
            // set, so the others copied here have no effect.
            XWindowChanges wc {};
            wc.x = ev.xconfigurerequest.x;
            wc.y = ev.xconfigurerequest.y;
            wc.width = ev.xconfigurerequest.width;
            wc.height = ev.xconfigurerequest.height;
            wc.border_width = ev.xconfigurerequest.border_width;
            wc.sibling = ev.xconfigurerequest.above;
            wc.stack_mode = ev.xconfigurerequest.detail;
            XConfigureWindow(dpy, ev.xconfigurerequest.window, ev.xconfigurerequest.value_mask, &wc);
            XFlush(dpy);
            break;
        }
        case ClientMessage:
            if (ev.xclient.message_type == atom("_NET_ACTIVE_WINDOW"))
                activate(ev.xclient.window);
            break;
        case UnmapNotify:
            // An unmap is reported once through the root's selection and once through the window's
            // own; only the latter is acted on.
            if (ev.xunmap.event != root)
                forget(ev.xunmap.window);
            break;
        case DestroyNotify:
            forget(ev.xdestroywindow.window);
            break;
        default:
            break;
        }
    }
}

#include "platform/ActiveWindow.h"
#include "platform/x11/X11Connection.h"

std::optional<ActiveWindow> ActiveWindow::current()
{
    // A connection of its own: callable from any thread, and cheap enough for a call per stop.
    X11Connection x;
    return x.activeWindow();
}

std::optional<QRect> ActiveWindow::currentFrame()
{
    X11Connection x;
    return x.activeWindowFrame();
}

/*
 * Finds a compositing manager by asking the X server, over Qt's own connection, who owns the
 * selection that such a manager holds for its screen.
 */
#include "platform/x11/CompositorCheck.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>

bool CompositorCheck::isRunning()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // The default screen's number completes the name: screen 0 gives _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, name.constData(), False);
    // The server answers None (0) when nobody owns the selection.
    return XGetSelectionOwner(display, atom) != 0;
}

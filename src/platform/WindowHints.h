#pragma once

class QWindow;

// What floating panels ask of the window manager beyond Qt's window flags. Each call takes a top-level
// window that is not shown: window managers read these hints when the window is mapped, and drop some
// of them again when it is hidden, so a panel asks again before every show. A shown window is left alone.
class WindowHints {
public:
    virtual ~WindowHints() = default;

    // The window manager never activates the window. Qt::WindowDoesNotAcceptFocus alone is not enough:
    // Qt still offers WM_TAKE_FOCUS, and a window manager may then make the window the active one.
    virtual void neverTakeFocus(QWindow* window) = 0;
    // On every desktop (it follows the user from one workspace to the next), and in no task bar or pager.
    virtual void showOnAllDesktops(QWindow* window) = 0;
    // A notification: the window manager stacks it above, lists it nowhere and never focuses it. Qt names
    // a Qt::Tool window a utility window, which window managers treat as one the user works in.
    virtual void showAsNotification(QWindow* window) = 0;
    // For a window just shown: asks again to be on every desktop, the way a shown window asks (messages
    // to the window manager). A window manager still withdrawing the window from its last hide when the
    // hints were set erases them (openbox does), and then keeps the window on the current desktop only.
    virtual void keepOnAllDesktops(QWindow* window) = 0;
    // Whether windows can be translucent (a compositor runs, or the display needs none). Without it a
    // panel shapes its rounded corners with a mask.
    virtual bool canBeTranslucent() = 0;
};

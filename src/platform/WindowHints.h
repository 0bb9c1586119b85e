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
    // Whether windows can be translucent (a compositor runs, or the display needs none). Without it a
    // panel shapes its rounded corners with a mask.
    virtual bool canBeTranslucent() = 0;
};

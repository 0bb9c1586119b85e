#pragma once

#include "platform/WindowHints.h"

// Window hints on X11, set as properties of the unmapped window on Qt's own display connection (the
// GUI thread). Off X11 (offscreen, Wayland) the calls do nothing.
class X11WindowHints : public WindowHints {
public:
    void neverTakeFocus(QWindow* window) override;
    void showOnAllDesktops(QWindow* window) override;
    void showAsNotification(QWindow* window) override;
    void keepOnAllDesktops(QWindow* window) override;
    bool canBeTranslucent() override;
};

#pragma once

#include <QRect>

// The floating panel as the capsule's manager sees it. The widget side provides it (the manager lives in
// the core library, which has no widgets) as the factory given to OverlayPanelManager.
class OverlayPanelHost {
public:
    virtual ~OverlayPanelHost() = default;
    // Moves the panel to `frame` (global, logical pixels) and shows it without activating it.
    virtual void orderFront(const QRect& frame) = 0;
    virtual void setFrame(const QRect& frame) = 0;
    virtual void orderOut() = 0;
    virtual bool isShown() const = 0;
};

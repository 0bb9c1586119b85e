#pragma once

#include "app/OverlayPanelHost.h"
#include "app/OverlayPanelManager.h"

#include <QWidget>

class FloatingWidgetView;
class OverlayPanelState;
class WindowHints;

// The capsule's floating panel: frameless, above other windows, never focused, and letting clicks
// through to what lies below.
class OverlayPanelWindow : public QWidget, public OverlayPanelHost {
    Q_OBJECT
public:
    OverlayPanelWindow(OverlayPanelState* state, WindowHints& hints);

    // Makes this panel for the capsule's manager at its first present(), with the platform's hints
    // (which must outlive it).
    static OverlayPanelManager::PanelFactory factory(WindowHints& hints);

    FloatingWidgetView* view() const { return m_view; }

    void orderFront(const QRect& frame) override;
    void setFrame(const QRect& frame) override;
    void orderOut() override;
    bool isShown() const override;

private:
    void updateMask();

    FloatingWidgetView* m_view;
    WindowHints& m_hints;
};

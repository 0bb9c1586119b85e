#pragma once

#include "interface/kit/FloatingPanel.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

// Shows a dropdown's list in a floating panel under its trigger (or above it when there is no room
// below). One presenter for the whole application, so at most one list is open: presenting a list
// closes the open one first. The opener's `onClose` runs exactly once when its list closes, whatever
// closed it (a pick, a click outside, Escape, the next list).
class DropdownPresenter : public QObject {
    Q_OBJECT
public:
    static DropdownPresenter& shared();

    // `content` (the presenter takes it) is laid out `contentWidth` wide, centred in a panel at least
    // 160 wide, placed against `anchor`'s bounds.
    void present(QWidget* anchor, QWidget* content, int contentWidth, std::function<void()> onClose);
    // Closes the open list, if any, and runs its onClose once.
    void close();
    // The same without the fade: the list is gone before the caller goes on (to a pick's action, which
    // may open a modal dialog that would otherwise come up under the fading list).
    void closeAtOnce();

    bool isOpen() const { return m_panel != nullptr; }
    FloatingPanel* panel() const { return m_panel; }

    // Where a panel of `panelSize` goes for an anchor at `anchor` (global coordinates) on a screen whose
    // free area is `visibleFrame`: 4 px below the anchor, else 4 px above it when the bottom would pass
    // the free area; shifted left to end at the free area's right edge, but never left of its left edge.
    static QPoint placement(const QRect& anchor, const QSize& panelSize, const QRect& visibleFrame);

private:
    DropdownPresenter() = default;
    void onPanelDismissed(FloatingPanel* panel);

    QPointer<FloatingPanel> m_panel;
    std::function<void()> m_onClose;
};

#pragma once

#include "ai/AIPromptTemplate.h"
#include "ai/ui/AISelectionToolbarContent.h"
#include "interface/kit/FloatingPanel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>
#include <functional>

// The floating toolbar of AI actions beside a selected passage. One for the whole application: showing
// it closes the one still shown first. It is a kit floating panel, so it never takes the focus and closes
// on a click outside it (in any application; a middle click elsewhere leaves it) and on Escape, letting
// the click or key go on. `onClose` runs exactly once per shown toolbar, whatever closed it, as the fade
// out starts. Rectangles are in global screen coordinates (Qt's: origin at the top left). Main thread.
class AISelectionToolbarPresenter : public QObject {
    Q_OBJECT
public:
    static AISelectionToolbarPresenter& shared();

    // Shows the templates (fixed for this toolbar) beside `anchorScreenRect`. A pick calls `onPick` with
    // the template, then closes the toolbar.
    void present(const QRect& anchorScreenRect, const QList<AIPromptTemplate>& templates,
        std::function<void(const AIPromptTemplate&)> onPick, std::function<void()> onClose);
    // Moves the shown toolbar beside a new rectangle (0.08 s, ease-out); nothing when none is shown.
    void reposition(const QRect& anchorScreenRect);
    // Closes the shown toolbar; nothing (and no onClose) when none is shown.
    void close();

    // The shown panel; null while the toolbar is closed.
    FloatingPanel* panel() const { return m_panel; }
    AISelectionToolbarContent* content() const { return m_content; }

    // The panel's size for content that measures `fittingHeight` at 260 px wide: 220..320 by 140..360.
    static QSize panelSize(int fittingWidth, int fittingHeight);
    // Where a panel of `panelSize` goes for `anchor` on the screen whose free area is `visibleFrame`:
    // 6 px above the anchor, else 6 px below it, else with its top on the free area's top (its bottom
    // on the area's bottom when it is taller than the area); centred on the anchor horizontally, kept
    // inside the free area (the right edge wins when it is wider).
    static QPoint placement(const QRect& anchor, const QSize& panelSize, const QRect& visibleFrame);
    // The free area of the screen that holds the anchor's centre, else of the first screen the anchor
    // touches, else of the primary screen; an empty rectangle without screens.
    static QRect visibleFrameFor(const QRect& anchor);
    static QPoint computeOrigin(const QRect& anchor, const QSize& panelSize)
    {
        return placement(anchor, panelSize, visibleFrameFor(anchor));
    }

private:
    AISelectionToolbarPresenter() = default;
    void onPanelDismissed(FloatingPanel* panel);

    QPointer<FloatingPanel> m_panel;
    QPointer<AISelectionToolbarContent> m_content;
    std::function<void()> m_onClose;
    QVariantAnimation m_move;
};

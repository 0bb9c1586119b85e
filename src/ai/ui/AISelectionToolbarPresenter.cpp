/*
 * Shows, moves and closes the single toolbar of AI actions and works out its size and place on the
 * screen. Presenting builds a fresh panel with its content, sizes it, places it and then shows it.
 * However the panel is closed, its dismissed signal leads to one handler, which clears the shared
 * state and runs the close callback.
 */
#include "ai/ui/AISelectionToolbarPresenter.h"

#include "ai/ui/AISelectionToolbarContent.h"
#include "interface/kit/FloatingPanel.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>

AISelectionToolbarPresenter& AISelectionToolbarPresenter::shared()
{
    // Created on first use and never deleted, so no destructor runs while the application's
    // statics are torn down.
    static auto* instance = new AISelectionToolbarPresenter;
    return *instance;
}

QSize AISelectionToolbarPresenter::panelSize(int fittingWidth, int fittingHeight)
{
    // Content 260 px wide and 500 px high gives 260 by 360, and the rows scroll; a height of 90 is
    // raised to 140.
    return QSize(std::clamp(fittingWidth, 220, 320), std::clamp(fittingHeight, 140, 360));
}

QPoint AISelectionToolbarPresenter::placement(const QRect& anchor, const QSize& panelSize, const QRect& visibleFrame)
{
    const int w = panelSize.width();
    const int h = panelSize.height();
    const int frameTop = visibleFrame.y();
    const int frameBottom = visibleFrame.y() + visibleFrame.height();
    const int frameLeft = visibleFrame.x();
    const int frameRight = visibleFrame.x() + visibleFrame.width();
    const int anchorTop = anchor.y();
    const int anchorBottom = anchor.y() + anchor.height();

    // With an anchor at y 100, 20 px high, a 200 px panel and an area from 0 to 900, above is
    // -106, so the panel goes below at 126.
    const int above = anchorTop - 6 - h;
    int y = above;
    if (y < frameTop)
        y = anchorBottom + 6;
    // Reached when the place below overruns too, or when the anchor lies under the free area. In
    // the same example with an area ending at 300, 126 + 200 is too low, and min(100, max(0,
    // -106)) puts the top at 0.
    if (y + h > frameBottom)
        y = std::min(frameBottom - h, std::max(frameTop, above));

    int x = anchor.x() + anchor.width() / 2 - w / 2;
    if (x < frameLeft)
        x = frameLeft;
    if (x + w > frameRight)
        x = frameRight - w;
    return QPoint(x, y);
}

QRect AISelectionToolbarPresenter::visibleFrameFor(const QRect& anchor)
{
    const auto screens = QGuiApplication::screens();
    const QPoint centre(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    // Screens are matched by their full geometry, so an anchor under a taskbar still finds its
    // screen, while the free area is what is returned.
    for (QScreen* s : screens) {
        if (s->geometry().contains(centre))
            return s->availableGeometry();
    }
    for (QScreen* s : screens) {
        if (s->geometry().intersects(anchor))
            return s->availableGeometry();
    }
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return QRect(0, 0, 0, 0);
}

void AISelectionToolbarPresenter::present(const QRect& anchorScreenRect, const QList<AIPromptTemplate>& templates,
    std::function<void(const AIPromptTemplate&)> onPick, std::function<void()> onClose)
{
    // Has to come before the fields are replaced: a dismissal of the earlier panel that arrived
    // later would be ignored by onPanelDismissed, and its close callback would be lost.
    close();
    m_onClose = std::move(onClose);

    // The panel has no parent and is held here through guarded pointers, so deleting itself once
    // hidden is what frees it and its content.
    auto* panel = new FloatingPanel;
    panel->setDeleteWhenHidden(true);
    panel->setCornerRadius(14);
    auto* content = new AISelectionToolbarContent(
        templates,
        [onPick = std::move(onPick)](const AIPromptTemplate& picked) {
            // The pick is delivered before the close, so the receiver learns of the choice ahead
            // of the close callback.
            if (onPick)
                onPick(picked);
            AISelectionToolbarPresenter::shared().close();
        },
        panel);
    const QSize size = panelSize(AISelectionToolbarContent::kWidth, content->fittingHeight());
    content->setScrolls(content->fittingHeight() > size.height());
    content->setFixedSize(size);
    content->move(0, 0);
    panel->resize(size);
    panel->move(computeOrigin(anchorScreenRect, size));

    // A move still running would drag the new panel towards the old target, as its handler moves
    // whatever `m_panel` holds.
    m_move.stop();
    m_panel = panel;
    m_content = content;
    connect(panel, &FloatingPanel::dismissed, this, [this, panel] { onPanelDismissed(panel); });
    panel->present();
}

void AISelectionToolbarPresenter::reposition(const QRect& anchorScreenRect)
{
    if (!m_panel)
        return;
    const QPoint target = computeOrigin(anchorScreenRect, m_panel->size());
    m_move.stop();
    // Drops the handler of the previous move; otherwise another one would pile up with every call.
    m_move.disconnect(this);
    m_move.setDuration(80);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_move.setEasingCurve(easeOut);
    // Starting from the present position lets a move that interrupts another go on without a jump.
    m_move.setStartValue(m_panel->pos());
    m_move.setEndValue(target);
    connect(&m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_panel)
            m_panel->move(value.toPoint());
    });
    m_move.start();
}

void AISelectionToolbarPresenter::close()
{
    if (!m_panel)
        return;
    m_panel->dismiss();
}

void AISelectionToolbarPresenter::onPanelDismissed(FloatingPanel* panel)
{
    // A late signal from a panel already replaced must not clear the state of the one now shown.
    if (panel != m_panel)
        return;
    m_move.stop();
    m_panel = nullptr;
    m_content = nullptr;
    // Taken out of the field before the call, so it runs once and may itself present a new toolbar
    // without its callback being overwritten afterwards.
    auto onClose = std::move(m_onClose);
    m_onClose = nullptr;
    if (onClose)
        onClose();
}

/*
 * Places a list in a new floating panel and tracks that panel until it is dismissed. Every close
 * goes through the panel's dismissed signal, which clears the state and runs the opener's
 * callback.
 */
#include "interface/kit/DropdownPresenter.h"

#include "interface/kit/FloatingPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

DropdownPresenter& DropdownPresenter::shared()
{
    static auto* instance = new DropdownPresenter;
    return *instance;
}

QPoint DropdownPresenter::placement(const QRect& anchor, const QSize& panelSize, const QRect& visibleFrame)
{
    // Computed by hand because QRect::bottom() and right() lie one pixel inside the edge.
    const int frameBottom = visibleFrame.y() + visibleFrame.height();
    const int frameRight = visibleFrame.x() + visibleFrame.width();
    int y = anchor.y() + anchor.height() + 4;
    // With an anchor at y 1000, 30 high, a 200 px panel and a free area ending at 1080, 1034 + 200
    // passes the end, so y becomes 1000 - 4 - 200 = 796.
    if (y + panelSize.height() > frameBottom)
        y = anchor.y() - 4 - panelSize.height();
    int x = anchor.x();
    if (x + panelSize.width() > frameRight)
        x = frameRight - panelSize.width();
    // Tested last, so the left edge wins when the panel is wider than the free area.
    if (x < visibleFrame.x())
        x = visibleFrame.x();
    return QPoint(x, y);
}

void DropdownPresenter::present(QWidget* anchor, QWidget* content, int contentWidth, std::function<void()> onClose)
{
    // The old list must close before m_onClose is replaced, or its opener would never hear of it.
    close();
    m_onClose = std::move(onClose);

    auto* panel = new FloatingPanel;
    panel->setDeleteWhenHidden(true);
    panel->setCornerRadius(12);
    const int width = std::max(contentWidth, 160);
    content->setParent(panel);
    const int contentHeight
        = content->hasHeightForWidth() ? content->heightForWidth(contentWidth) : content->sizeHint().height();
    const int height = std::max(contentHeight, 8);
    // Content 120 wide in the 160 px minimum starts at x 20.
    content->setGeometry((width - contentWidth) / 2, 0, contentWidth, contentHeight);
    content->show();
    panel->resize(width, height);
    // Narrower content leaves the panel's sides bare; without translucency the mask follows the content.
    panel->setShapeRect(content->geometry());

    QPoint origin(0, 0);
    if (anchor && anchor->isVisible()) {
        const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
        const QRect frame = screen ? screen->availableGeometry() : QRect();
        origin = placement(anchorRect, panel->size(), frame);
    }
    panel->move(origin);

    m_panel = panel;
    connect(panel, &FloatingPanel::dismissed, this, [this, panel] { onPanelDismissed(panel); });
    panel->present();
}

void DropdownPresenter::close()
{
    if (!m_panel)
        return;
    m_panel->dismiss();
}

void DropdownPresenter::closeAtOnce()
{
    if (!m_panel)
        return;
    m_panel->dismiss(false);
}

void DropdownPresenter::onPanelDismissed(FloatingPanel* panel)
{
    if (panel != m_panel)
        return;
    m_panel = nullptr;
    // The panel and callback are cleared before the call, so a callback that presents another list
    // finds a clean state and its new callback is not wiped afterwards.
    auto onClose = std::move(m_onClose);
    m_onClose = nullptr;
    if (onClose)
        onClose();
}

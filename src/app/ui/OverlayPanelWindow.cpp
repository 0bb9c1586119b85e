#include "app/ui/OverlayPanelWindow.h"

#include "app/OverlayPanelManager.h"
#include "app/ui/FloatingWidgetView.h"
#include "platform/WindowHints.h"

#include <QPainterPath>
#include <QRegion>
#include <QWindow>

OverlayPanelWindow::OverlayPanelWindow(OverlayPanelState* state, WindowHints& hints)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_view(new FloatingWidgetView(state, false, this))
    , m_hints(hints)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(OverlayPanelManager::kWidth, OverlayPanelManager::kHeight);
    m_view->move(0, 0);
    connect(m_view, &FloatingWidgetView::capsuleRectChanged, this, &OverlayPanelWindow::updateMask);
    updateMask();
}

OverlayPanelManager::PanelFactory OverlayPanelWindow::factory(WindowHints& hints)
{
    return [&hints](OverlayPanelState* state) { return new OverlayPanelWindow(state, hints); };
}

void OverlayPanelWindow::updateMask()
{
    // Without a compositor a translucent window shows black corners; the mask keeps the pill's shape.
    if (m_hints.canBeTranslucent()) {
        clearMask();
        return;
    }
    QPainterPath path;
    const QRectF r = m_view->capsuleRect();
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void OverlayPanelWindow::orderFront(const QRect& frame)
{
    setGeometry(frame);
    if (!isVisible()) {
        // Asked again before every show: the window manager forgets them when the panel is hidden. On every
        // desktop, so the capsule follows the user from one workspace to the next; a notification, which
        // no window manager gives the focus.
        winId();
        m_hints.neverTakeFocus(windowHandle());
        m_hints.showOnAllDesktops(windowHandle());
        m_hints.showAsNotification(windowHandle());
    }
    const bool wasShown = isVisible();
    show();
    raise();
    if (!wasShown)
        m_hints.keepOnAllDesktops(windowHandle());
}

void OverlayPanelWindow::setFrame(const QRect& frame)
{
    setGeometry(frame);
}

void OverlayPanelWindow::orderOut()
{
    hide();
}

bool OverlayPanelWindow::isShown() const
{
    return isVisible();
}

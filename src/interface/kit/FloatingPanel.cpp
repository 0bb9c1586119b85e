/*
 * Runs the life of a panel that floats above other windows without taking focus. Presenting fades
 * the window in and starts two watches, an event filter on the application and a shared monitor of
 * raw button presses; dismissing stops both, fades out and emits a signal. The presented flag
 * changes at once while the window may still be visible during its fade, so handlers test the flag
 * and not visibility.
 */
#include "interface/kit/FloatingPanel.h"

#include "platform/PlatformServices.h"
#include "platform/WindowHints.h"
#include "platform/x11/RawButtonMonitor.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>

FloatingPanel::FloatingPanel(QWidget* parent)
    : QWidget(parent,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::NoDropShadowWindowHint)
    , m_fade(MotionCurve::linear(0.12), 0.0)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Decided once per panel; the mask code relies on the same answer later.
    m_translucent = canBeTranslucent();
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
    connect(&m_fade, &MotionAnimation::valueChanged, this, [this](double v) { setWindowOpacity(v); });
    connect(&m_fade, &QAbstractAnimation::finished, this, [this] {
        // The fade-in ends here too, and then the panel must stay; the window is hidden after a
        // fade-out alone.
        if (m_presented)
            return;
        hide();
        if (m_deleteWhenHidden)
            deleteLater();
    });
}

FloatingPanel::~FloatingPanel()
{
    // A panel destroyed while presented must still give the button monitor back.
    stopWatching();
}

bool FloatingPanel::canBeTranslucent()
{
    return PlatformServices::shared().windowHints().canBeTranslucent();
}

void FloatingPanel::setCornerRadius(qreal radius)
{
    m_radius = radius;
    updateMask();
}

void FloatingPanel::setShapeRect(const QRect& rect)
{
    m_shapeRect = rect;
    updateMask();
}

void FloatingPanel::present()
{
    if (m_presented)
        return;
    m_presented = true;
    // A dismissal leaves the 0.1 s curve behind, so the fade-in curve is set again for a panel
    // that is reused.
    m_fade.setCurve(MotionCurve::linear(0.12));
    m_fade.jumpTo(0.0);
    setWindowOpacity(0.0);
    updateMask();
    if (!isVisible()) {
        // A panel over another application must leave that application its focus (and ours ours).
        winId();
        // Calling winId() first creates the native window; without it windowHandle() could be
        // null, and the hint has to be in place before the window is shown.
        PlatformServices::shared().windowHints().neverTakeFocus(windowHandle());
    }
    show();
    raise();
    m_fade.animateTo(1.0);
    if (!m_watching) {
        // The flag pairs each acquire with one release, however the panel ends.
        m_watching = true;
        qApp->installEventFilter(this);
        auto& monitor = RawButtonMonitor::shared();
        connect(&monitor, &RawButtonMonitor::buttonPressed, this, &FloatingPanel::onRawButton);
        monitor.acquire();
    }
}

void FloatingPanel::dismiss(bool fade)
{
    if (!m_presented)
        return;
    // Cleared first, so a second dismissal returns early and the end of the fade is taken as a
    // fade-out.
    m_presented = false;
    stopWatching();
    if (fade) {
        m_fade.setCurve(MotionCurve::linear(0.1));
        m_fade.animateTo(0.0);
    } else {
        m_fade.stop();
    }
    // With no animation running there is no later finish to wait for, so hiding and deletion are
    // done here.
    if (m_fade.state() != QAbstractAnimation::Running) {
        hide();
        if (m_deleteWhenHidden)
            deleteLater();
    }
    // Emitted last; deletion is deferred to the event loop, so receivers still get a live panel.
    Q_EMIT dismissed();
}

void FloatingPanel::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = false;
    qApp->removeEventFilter(this);
    auto& monitor = RawButtonMonitor::shared();
    disconnect(&monitor, &RawButtonMonitor::buttonPressed, this, &FloatingPanel::onRawButton);
    monitor.release();
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_presented)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TabletPress:
        // Qt also delivers a press to the native window object, which is not a widget and is
        // passed over. A press on a child of the panel has the panel as its window and leaves it
        // open.
        if (m_outsideClick && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() != this)
            dismiss();
        break;
    case QEvent::KeyPress:
        if (m_escape && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            dismiss();
        break;
    default:
        break;
    }
    // Never swallowed: the click or the key goes on to its target.
    return false;
}

void FloatingPanel::onRawButton(int button)
{
    // Left and right only; the middle button and the wheel leave the panel open.
    if (!m_presented || !m_outsideClick || (button != 1 && button != 3))
        return;
    // A press in one of our own windows is the event filter's; the raw event carries no window, so the
    // pointer's position decides.
    const QPoint pos = QCursor::pos();
    // The panel is among these windows, so a press inside it does not dismiss it.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && w->frameGeometry().contains(pos))
            return;
    }
    dismiss();
}

void FloatingPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without a shape rectangle the mask is cut from the window's own bounds and has to follow
    // each new size.
    updateMask();
}

void FloatingPanel::updateMask()
{
    // A translucent window needs no mask, and a square one without a shape rectangle has nothing
    // to cut.
    if (m_translucent || (m_radius <= 0.0 && !m_shapeRect.isValid())) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(m_shapeRect.isValid() ? m_shapeRect : rect()), m_radius, m_radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

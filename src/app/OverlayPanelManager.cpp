/*
 * Drives the capsule from shown to hidden, with one timer for the delayed hide. A caller sets the
 * phase in the state first and then calls present(), which cancels a pending hide, makes the panel
 * on first use, picks a screen and places the frame. scheduleHide() has to come after present(),
 * which would otherwise stop the timer again. The timer ends in hideOverlay(), which puts the
 * state back to idle. Screen signals lead to the same frame computation while the panel is shown.
 */
#include "app/OverlayPanelManager.h"

#include "app/LuxurySoundSynth.h"
#include "app/OverlayPanelHost.h"
#include "common/AppLogger.h"
#include "common/SharedInstance.h"
#include "dictation/RecordingMeter.h"
#include "platform/ActiveWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>

OverlayPanelManager& OverlayPanelManager::shared()
{
    return SharedInstance<OverlayPanelManager>::registeredOr([] { return new OverlayPanelManager; });
}

void OverlayPanelManager::setShared(OverlayPanelManager* manager)
{
    SharedInstance<OverlayPanelManager>::set(manager);
}

OverlayPanelManager::OverlayPanelManager(PanelFactory makePanel, QObject* parent)
    : QObject(parent)
    , m_state(this)
    , m_hideTimer(new QTimer(this))
    , m_makePanel(std::move(makePanel))
{
    // Qt cannot move an object that has a parent, so only a parentless manager goes to the
    // application's thread. The state and the timer are its children and move along, so the timer
    // fires there.
    if (QCoreApplication::instance() && !parent)
        moveToThread(QCoreApplication::instance()->thread());
    m_hideTimer->setSingleShot(true);
    // A coarse timer may be off by 5 percent, about 175 ms on a hide after 3.5 s.
    m_hideTimer->setTimerType(Qt::PreciseTimer);
    connect(m_hideTimer, &QTimer::timeout, this, &OverlayPanelManager::hideOverlay);
}

// Defined here because deleting the panel needs the full OverlayPanelHost type, which the header
// only declares.
OverlayPanelManager::~OverlayPanelManager() = default;

bool OverlayPanelManager::isHidePending() const
{
    return m_hideTimer->isActive();
}

int OverlayPanelManager::hideRemainingMs() const
{
    return m_hideTimer->isActive() ? m_hideTimer->remainingTime() : -1;
}

QRect OverlayPanelManager::frameOn(const QRect& available)
{
    // For an available area of 1920 x 1040 at (0, 0), x is 960 - 120 = 840 and y is 1040 - 12 - 40
    // = 988. The area's own origin is added, so screens away from (0, 0) work too.
    const int x = available.x() + available.width() / 2 - kWidth / 2;
    const int y = available.y() + available.height() - kBottomMargin - kHeight;
    return QRect(x, y, kWidth, kHeight);
}

void OverlayPanelManager::present()
{
    // A hide left over from the previous phase would otherwise take the new content away.
    m_hideTimer->stop();
    if (!m_panel && m_makePanel) {
        m_panel.reset(m_makePanel(&m_state));
        if (!m_observingScreens)
            observeScreenChanges();
    }
    // Each appearance goes to the screen the user works on; a shown capsule stays where it is.
    if (m_panel && !m_panel->isShown())
        m_targetScreen = screenOfFocusedWindow();
    QScreen* screen = currentTargetScreen();
    if (!screen) {
        AppLogger::shared().error(QStringLiteral("Overlay"), QStringLiteral("present: нет целевого экрана"),
            QStringLiteral("screens: %1, phase %2")
                .arg(QGuiApplication::screens().size())
                .arg(m_state.phase().describe()));
        return;
    }
    if (!m_panel)
        return;
    // The panel keeps the same bottom edge whatever its content; the available area leaves out docks
    // and panels of the desktop.
    const QRect frame = frameOn(screen->availableGeometry());
    if (m_panel->isShown())
        m_panel->setFrame(frame);
    else
        m_panel->orderFront(frame);
}

int OverlayPanelManager::screenIndexFor(const QList<QRect>& screens, const std::optional<QRect>& focused, int fallback)
{
    // Callers must check for -1 before they index the list.
    if (screens.isEmpty())
        return -1;
    if (focused && focused->isValid()) {
        const QPoint centre = focused->center();
        for (int i = 0; i < screens.size(); ++i) {
            if (screens[i].contains(centre))
                return i;
        }
        // Reached when the centre lies on no screen. With screens (0, 0, 1920 x 1080) and (1920,
        // 0, 1280 x 1024), a window at (1800, 900, 1000 x 600) has its centre at (2299, 1199),
        // below the second screen. The overlaps are 120 x 180 = 21600 and 880 x 124 = 109120, so
        // index 1 wins. On a tie the earlier screen stays.
        int best = -1;
        qint64 bestArea = 0;
        for (int i = 0; i < screens.size(); ++i) {
            const QRect common = screens[i].intersected(*focused);
            const qint64 area = qint64(common.width()) * common.height();
            if (!common.isEmpty() && area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        if (best >= 0)
            return best;
    }
    // The fallback is -1 when the primary screen is not in the list; the first screen is taken
    // then.
    return fallback >= 0 && fallback < screens.size() ? fallback : 0;
}

QScreen* OverlayPanelManager::screenOfFocusedWindow()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With fewer than two screens there is nothing to choose, so the focused window is not looked
    // up.
    if (screens.size() < 2)
        return screens.isEmpty() ? nullptr : screens.first();
    QList<QRect> geometries;
    for (QScreen* s : screens)
        geometries << s->geometry();
    const std::optional<QRect> focused = m_locateFocus ? m_locateFocus() : ActiveWindow::currentFrame();
    const int index = screenIndexFor(geometries, focused, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return index >= 0 ? screens[index] : nullptr;
}

QScreen* OverlayPanelManager::currentTargetScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The QPointer turns null when the screen object is destroyed; the list check also rejects a
    // screen that is still alive but no longer in use.
    if (m_targetScreen && screens.contains(m_targetScreen.data()))
        return m_targetScreen;
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s && !screens.isEmpty())
        s = screens.first();
    // The replacement is remembered, so a shown capsule stays on it until its next appearance
    // chooses again.
    m_targetScreen = s;
    return s;
}

void OverlayPanelManager::observeScreenChanges()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    m_observingScreens = true;
    // Both signals are watched because the frame depends on the available area, which can change
    // alone, for example when a dock grows. Qt drops these connections when the screen is
    // destroyed; an added screen needs its own.
    auto watch = [this](QScreen* s) {
        connect(s, &QScreen::availableGeometryChanged, this, &OverlayPanelManager::repositionAfterScreenChange);
        connect(s, &QScreen::geometryChanged, this, &OverlayPanelManager::repositionAfterScreenChange);
    };
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
    connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* s) {
        watch(s);
        repositionAfterScreenChange();
    });
    // Queued: while the signal runs the removed screen is still in the list.
    connect(app, &QGuiApplication::screenRemoved, this, &OverlayPanelManager::repositionAfterScreenChange,
        Qt::QueuedConnection);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &OverlayPanelManager::repositionAfterScreenChange);
}

void OverlayPanelManager::repositionAfterScreenChange()
{
    // A hidden panel needs no move, since present() computes a fresh frame.
    if (!m_panel || !m_panel->isShown())
        return;
    if (QScreen* s = currentTargetScreen())
        m_panel->setFrame(frameOn(s->availableGeometry()));
}

void OverlayPanelManager::showWarning(const QString& message)
{
    // The phase comes first, so the panel appears with the warning already in it. present() then
    // stops the old timer, so scheduleHide() finds none active and the full 3.5 s start anew, also
    // for a second warning in a row.
    m_state.setPhase(OverlayPhase::warning(message));
    if (m_soundGate && m_soundGate()) {
        LuxurySoundSynth::shared().playExclusive(LuxurySoundSynth::Sound::Warning);
    }
    present();
    scheduleHide(3.5);
}

void OverlayPanelManager::scheduleHide(double seconds)
{
    // NaN, infinity and negative values become 0. A timer of 0 ms fires on the next pass of the
    // event loop, not inside this call.
    const double s = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    const int ms = int(std::llround(s * 1000.0));
    // A warning is read in full: the short hide at the end of an import queue must not cut it off.
    if (m_state.phase().kind == OverlayPhase::Kind::Warning && m_hideTimer->isActive()
        && m_hideTimer->remainingTime() > ms)
        return;
    m_hideTimer->stop();
    m_hideTimer->start(ms);
}

void OverlayPanelManager::hideOverlay()
{
    // On a direct call a pending timer would otherwise fire later and hide again.
    m_hideTimer->stop();
    // Out before idle, so the empty capsule is never seen.
    if (m_panel)
        m_panel->orderOut();
    m_state.setPhase(OverlayPhase::idle());
    m_state.setElapsedSeconds(0);
    m_state.setSamples(RecordingMeter::idleBars());
}

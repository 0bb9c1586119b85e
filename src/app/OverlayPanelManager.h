#pragma once

#include "app/OverlayPanelState.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class OverlayPanelHost;
class QScreen;
class QTimer;

// The one owner of the capsule's floating panel: shows it at the bottom centre of the screen that holds
// the focused window (chosen each time it appears), keeps it there when screens change, and hides it at
// once or after a delay. Main thread only; other threads go
// through OverlayPanelPresenter.
class OverlayPanelManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 40;
    static constexpr int kBottomMargin = 12;

    using PanelFactory = std::function<OverlayPanelHost*(OverlayPanelState* state)>;

    // The capsule the application built; tests without one get one of their own with no panel.
    static OverlayPanelManager& shared();
    static void setShared(OverlayPanelManager* manager);

    // `makePanel` makes the floating panel at the first present(); without it the state still changes
    // but no panel is shown (headless use). The widget side provides it: this library has no widgets.
    explicit OverlayPanelManager(PanelFactory makePanel = {}, QObject* parent = nullptr);
    ~OverlayPanelManager() override;

    // Replaces the panel factory; takes effect at the next first present().
    void setPanelFactory(PanelFactory makePanel) { m_makePanel = std::move(makePanel); }
    // Whether the warning plays its sound (the engine's "soundEnabled" in the application); without a
    // gate it plays none.
    void setSoundGate(std::function<bool()> gate) { m_soundGate = std::move(gate); }
    // Where the focused window lies (desktop coordinates); the platform's answer when not set.
    void setFocusLocator(std::function<std::optional<QRect>()> locate) { m_locateFocus = std::move(locate); }

    OverlayPanelState& state() { return m_state; }
    OverlayPanelHost* panel() const { return m_panel.get(); }
    bool isHidePending() const;
    // Milliseconds until the pending hide, or -1 when none is pending.
    int hideRemainingMs() const;

    void present();
    void showWarning(const QString& message);
    void scheduleHide(double seconds);
    void hideOverlay();

    // The capsule's frame on a screen's available area.
    static QRect frameOn(const QRect& available);
    // Of the screens (their geometries), the one that holds the focused window: the one with its centre,
    // else the one it overlaps most, else `fallback` (the primary screen). -1 when there are no screens.
    static int screenIndexFor(const QList<QRect>& screens, const std::optional<QRect>& focused, int fallback);

private:
    QScreen* currentTargetScreen();
    QScreen* screenOfFocusedWindow();
    void observeScreenChanges();
    void repositionAfterScreenChange();

    OverlayPanelState m_state;
    std::unique_ptr<OverlayPanelHost> m_panel;
    QPointer<QScreen> m_targetScreen;
    QTimer* m_hideTimer = nullptr;
    bool m_observingScreens = false;
    PanelFactory m_makePanel;
    std::function<bool()> m_soundGate;
    std::function<std::optional<QRect>()> m_locateFocus;
};

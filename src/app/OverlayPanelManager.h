#pragma once

#include "app/OverlayPanelState.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class OverlayPanelHost;
class QScreen;
class QTimer;

// The one owner of the capsule's floating panel: shows it at the bottom centre of its screen, keeps it
// there when screens change, and hides it at once or after a delay. Main thread only; other threads go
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

private:
    QScreen* currentTargetScreen();
    void observeScreenChanges();
    void repositionAfterScreenChange();

    OverlayPanelState m_state;
    std::unique_ptr<OverlayPanelHost> m_panel;
    QPointer<QScreen> m_targetScreen;
    QTimer* m_hideTimer = nullptr;
    bool m_observingScreens = false;
    PanelFactory m_makePanel;
    std::function<bool()> m_soundGate;
};

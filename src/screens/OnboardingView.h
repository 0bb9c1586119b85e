#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class AudioCapture;
class PermissionManager;
class QAbstractButton;
class QLabel;
class ToggleSwitch;

// The first-run screen: the microphone (required), typing into other windows (optional) and the
// analytics switch, the licence links, and the finish button that works once the microphone is there.
// While shown it re-reads the permissions twice a second.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(PermissionManager& permissions, AudioCapture& engine, std::function<void(const QUrl&)> openUrl,
        QWidget* parent = nullptr);

    // The finish action: does nothing without the microphone; otherwise completes the onboarding and
    // reports `presentedChanged(false)`.
    void finish();

    QAbstractButton* micButton() const { return m_micButton; }
    QWidget* micBadge() const { return m_micBadge; }
    QAbstractButton* accessibilityButton() const { return m_axButton; }
    QWidget* accessibilityBadge() const { return m_axBadge; }
    ToggleSwitch* analyticsSwitch() const { return m_analytics; }
    QAbstractButton* finishButton() const { return m_finish; }
    QLabel* consentLabel() const { return m_consent; }
    QColor micDotColor() const;
    QColor accessibilityDotColor() const;
    QColor analyticsDotColor() const;
    bool isPolling() const { return m_poll.isActive(); }

Q_SIGNALS:
    void presentedChanged(bool presented);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    PermissionManager& m_permissions;
    AudioCapture& m_engine;
    std::function<void(const QUrl&)> m_openUrl;
    QWidget* m_micDot;
    QWidget* m_axDot;
    QWidget* m_analyticsDot;
    QAbstractButton* m_micButton;
    QWidget* m_micBadge;
    QAbstractButton* m_axButton;
    QWidget* m_axBadge;
    ToggleSwitch* m_analytics;
    QAbstractButton* m_finish;
    QLabel* m_consent;
    QTimer m_poll;
};

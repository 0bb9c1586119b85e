#pragma once

#include "ai/AccountStatus.h"
#include "interface/kit/UICard.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <functional>

class AccountProgressBar;
class AccountStore;
class PlainLabel;
class PulsingDot;
class QGraphicsOpacityEffect;
class QLineEdit;
class QVariantAnimation;
class UIOutlineButton;
class UIPrimaryButton;

// The account card of the settings page: the state of the account token as the store reports it, the
// field to paste a token and connect, a new check, signing out, and the product site's login page. The
// field starts empty and never shows the stored token. Without a product server it says so and offers
// neither a sign-in nor a token field.
class AccountSection : public UICard {
    Q_OBJECT
public:
    AccountSection(AccountStore& store, std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    // What the indicator dot shows.
    enum class Indicator { Glowing, Ember, Gray, Pulsing };

    // The headline, detail and plan name for a status at the moment `now` (texts in the interface language).
    static QString statusTitle(const AccountStatus& status);
    static QString statusDetail(const AccountStatus& status, const QDateTime& now);

    // For tests: the parts by their role.
    Indicator indicator() const { return m_indicator; }
    PlainLabel* titleLabel() const { return m_title; }
    PlainLabel* detailLabel() const { return m_detail; }
    QWidget* tierBadge() const { return m_badge; }
    UIOutlineButton* verifyButton() const { return m_verify; }
    UIOutlineButton* signOutButton() const { return m_signOut; }
    UIOutlineButton* loginButton() const { return m_login; }
    QWidget* tokenRow() const { return m_tokenRow; }
    QLineEdit* tokenField() const { return m_tokenField; }
    UIPrimaryButton* connectButton() const { return m_connect; }
    AccountProgressBar* progressBar() const { return m_progress; }
    double progressOpacity() const;
    double tokenRowOpacity() const;
    QWidget* introduction() const { return m_intro; }
    PlainLabel* keychainErrorLabel() const { return m_keychainError; }

private:
    void refresh(bool animated);
    void connectToken();
    // Carries a value from `from` to `to` over 0.22 s (at once when not animated), replacing the run
    // `animation` had.
    void animate(QPointer<QVariantAnimation>& animation, double from, double to, bool animated,
        std::function<void(double)> set, std::function<void()> done = {});

    AccountStore& m_store;
    std::function<void(const QUrl&)> m_openUrl;
    Indicator m_indicator = Indicator::Gray;
    QWidget* m_dot = nullptr;
    PulsingDot* m_pulsingDot = nullptr;
    PlainLabel* m_title = nullptr;
    PlainLabel* m_detail = nullptr;
    QWidget* m_badge = nullptr;
    UIOutlineButton* m_verify = nullptr;
    UIOutlineButton* m_signOut = nullptr;
    UIOutlineButton* m_login = nullptr;
    QWidget* m_tokenRow = nullptr;
    QWidget* m_tokenRowDim = nullptr;
    double m_tokenRowOpacity = 1;
    QPointer<QVariantAnimation> m_tokenRowMotion;
    QLineEdit* m_tokenField = nullptr;
    UIPrimaryButton* m_connect = nullptr;
    AccountProgressBar* m_progress = nullptr;
    QGraphicsOpacityEffect* m_progressFade = nullptr;
    QPointer<QVariantAnimation> m_progressMotion;
    QWidget* m_intro = nullptr;
    QGraphicsOpacityEffect* m_introFade = nullptr;
    QPointer<QVariantAnimation> m_introMotion;
    PlainLabel* m_keychainError = nullptr;
    bool m_built = false;
};

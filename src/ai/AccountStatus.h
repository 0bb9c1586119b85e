/*
 * A value type ties the state of the token to the data that belongs with it. Callers build one
 * through the named factories, and the plan code and the error message share a single text field.
 * The text getters hand that field out only for the kind it was stored under, so a plan code can't
 * be shown as an error.
 */
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

// The state of the account token as the last check left it.
class AccountStatus {
public:
    enum class Kind { NotConnected, Verifying, Connected, Invalid };

    static AccountStatus notConnected() { return AccountStatus(Kind::NotConnected); }
    static AccountStatus verifying() { return AccountStatus(Kind::Verifying); }
    static AccountStatus connected(const QString& subscription, const std::optional<QDateTime>& expiresAt)
    {
        AccountStatus s(Kind::Connected);
        s.m_text = subscription;
        s.m_expiresAt = expiresAt;
        return s;
    }
    static AccountStatus invalid(const QString& message)
    {
        AccountStatus s(Kind::Invalid);
        s.m_text = message;
        return s;
    }

    AccountStatus()
        : AccountStatus(Kind::NotConnected)
    {
    }

    Kind kind() const { return m_kind; }
    // The plan code of a connected account.
    QString subscription() const { return m_kind == Kind::Connected ? m_text : QString(); }
    // Empty for every kind but Connected, because only connected() fills it.
    std::optional<QDateTime> expiresAt() const { return m_expiresAt; }
    // What an invalid status shows.
    QString message() const { return m_kind == Kind::Invalid ? m_text : QString(); }

    bool operator==(const AccountStatus& other) const = default;

private:
    explicit AccountStatus(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    // Plan code when connected, message when invalid, otherwise empty.
    QString m_text;
    std::optional<QDateTime> m_expiresAt;
};

Q_DECLARE_METATYPE(AccountStatus)

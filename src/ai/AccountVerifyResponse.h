#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The body of the token check's reply. "valid" is required and Boolean; the other keys are optional,
// and a null counts as absent; a present key of another type makes the reply unreadable.
struct AccountVerifyResponse {
    bool valid = false;
    std::optional<QString> subscription;
    std::optional<QStringList> features;
    std::optional<QString> expiresAt; // "expires_at", as sent
    std::optional<QString> error;

    static std::optional<AccountVerifyResponse> fromJson(const QByteArray& body);
    QByteArray toJson() const;

    // An internet date-time with its time zone ("2025-03-01T12:00:00Z", "…+03:00"); no fractional
    // seconds, no missing zone.
    static std::optional<QDateTime> parseExpiry(const QString& text);

    bool operator==(const AccountVerifyResponse& other) const = default;
};

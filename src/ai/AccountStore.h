#pragma once

#include "ai/AccountStatus.h"
#include "ai/HttpCall.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>

class QNetworkAccessManager;

// The account token of the product's own AI service and its check against the product's server. The
// token lives in the keychain; the status is rebuilt by a check at every start. Checks are debounced:
// each verify() gets a fresh identifier, cancels the check in flight, and only the check whose
// identifier is still current may change the state. Main thread only.
class AccountStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY tokenChanged)
    Q_PROPERTY(AccountStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(QStringList features READ features NOTIFY featuresChanged)
    Q_PROPERTY(QString keychainError READ keychainError NOTIFY keychainErrorChanged)
public:
    struct Timing {
        int debounceMs = 500;
        int timeoutMs = 15'000;
        qint64 maxReplyBytes = 256 * 1024;
    };

    // The store, with its stored token read (and being checked).
    static AccountStore& shared();
    // A store with no token yet: loadStoredToken() reads it.
    explicit AccountStore(QObject* parent = nullptr);
    explicit AccountStore(const Timing& timing, QObject* parent = nullptr);

    // Reads the token from the keychain (moving an old preference there) and, when there is one, checks it.
    void loadStoredToken();

    QString token() const { return m_token; }
    // A changed token is written to the keychain (an empty one removes the item); the same value again
    // writes nothing. A failed write keeps the value in memory and sets keychainError.
    void setToken(const QString& token);
    AccountStatus status() const { return m_status; }
    QStringList features() const { return m_features; }
    // Why the last keychain write or removal failed; empty after a success.
    QString keychainError() const { return m_keychainError; }

    // Stores a token the user entered (trimmed) and checks it.
    void save(const QString& token);
    // Checks the stored token again after the debounce delay.
    void verify();
    // Forgets the token.
    void signOut();

    // "Бримвел+" for a connected "echo" plan, else "Базовый", in the interface language.
    QString tierName() const;
    // The product site's login page; empty when no server is configured.
    static QUrl loginURL();

Q_SIGNALS:
    void tokenChanged();
    void statusChanged();
    void featuresChanged();
    void keychainErrorChanged();

private:
    void performVerify(const QUuid& requestID);
    void handleReply(const QUuid& requestID, const HttpCall::Outcome& outcome);
    void cancelInFlight();
    void setStatus(const AccountStatus& status);
    void setFeatures(const QStringList& features);
    void setKeychainError(const QString& message);

    Timing m_timing;
    QString m_token;
    AccountStatus m_status;
    QStringList m_features;
    QString m_keychainError;
    QNetworkAccessManager* m_network;
    QPointer<HttpCall> m_verifyCall;
    QUuid m_activeVerifyID;
};

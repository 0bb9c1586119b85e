/*
 * Keeps the account token in memory and in the keychain, checks it against the server, and
 * announces each change through signals. A check passes from verify() through a debounce timer to
 * performVerify(), then through the HTTP call to handleReply(), which sets the features and the
 * status. m_activeVerifyID ties these steps together: replacing or clearing it makes any step
 * still waiting in the event loop do nothing.
 */
#include "ai/AccountStore.h"

#include "ai/AccountVerifyResponse.h"
#include "ai/KeyStore.h"
#include "ai/ProductServer.h"
#include "common/AppLogger.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {
const QString kLogSource = QStringLiteral("Account");
const QString kTokenName = QStringLiteral("account.token");

// The lookup happens here at call time; where a caller wraps its literal in QT_TRANSLATE_NOOP, the
// macro only marks it for the translation tools.
QString translated(const char* text)
{
    return QCoreApplication::translate("Brimvel", text);
}
} // namespace

// When a token is stored, the first call returns with the status at Verifying, since the check is
// only scheduled by then.
AccountStore& AccountStore::shared()
{
    static AccountStore* instance = nullptr;
    if (!instance) {
        instance = new AccountStore();
        // The keychain is asked in a nested event loop, where other code may already want the store: it
        // must be reachable by then.
        instance->loadStoredToken();
    }
    return *instance;
}

AccountStore::AccountStore(QObject* parent)
    : AccountStore(Timing(), parent)
{
}

AccountStore::AccountStore(const Timing& timing, QObject* parent)
    : QObject(parent)
    , m_timing(timing)
    , m_network(new QNetworkAccessManager(this))
{
}

// Assigns m_token directly instead of calling setToken(), which would write the value just read
// back to the keychain. A read that yields nothing leaves an empty token and starts no check.
void AccountStore::loadStoredToken()
{
    m_token = KeyStore::get(kTokenName).value_or(QString());
    Q_EMIT tokenChanged();
    if (!m_token.isEmpty())
        verify();
}

QUrl AccountStore::loginURL()
{
    return ProductServer::loginURL();
}

// Starts no check itself; save() adds one. The member changes before the keychain is asked, so
// code running in the nested event loop already sees the new token.
void AccountStore::setToken(const QString& token)
{
    if (token == m_token)
        return;
    m_token = token;
    const KeyStore::Status result = token.isEmpty() ? KeyStore::remove(kTokenName) : KeyStore::set(token, kTokenName);
    const QString failure
        = token.isEmpty() ? KeyStore::removeFailureMessage(result) : KeyStore::saveFailureMessage(result);
    if (!failure.isEmpty())
        AppLogger::shared().warn(kLogSource,
            token.isEmpty() ? QStringLiteral("Не удалось удалить токен из хранилища паролей")
                            : QStringLiteral("Не удалось сохранить токен в хранилище паролей"),
            failure);
    setKeychainError(failure);
    Q_EMIT tokenChanged();
}

void AccountStore::save(const QString& token)
{
    // The key store answers from a nested event loop: a check already scheduled for the previous token
    // could fire while the new one is being stored. Drop it first.
    m_activeVerifyID = QUuid();
    cancelInFlight();
    setToken(token.trimmed());
    // Runs even when setToken() returned early for an unchanged value, so saving the same token
    // again repeats the check. A blank entry was trimmed to empty and ends as NotConnected.
    verify();
}

// Stops only a request still under way. An outcome already queued for handleReply() can't be
// recalled here; a changed identifier turns it away.
void AccountStore::cancelInFlight()
{
    if (m_verifyCall)
        m_verifyCall->cancel();
    m_verifyCall = nullptr;
}

void AccountStore::verify()
{
    if (m_token.isEmpty()) {
        cancelInFlight();
        // Without this a debounce timer started for an earlier token would still send its request.
        m_activeVerifyID = QUuid();
        setStatus(AccountStatus::notConnected());
        setFeatures({});
        return;
    }
    setStatus(AccountStatus::verifying());
    cancelInFlight();
    const QUuid requestID = QUuid::createUuid();
    m_activeVerifyID = requestID;
    // The timer isn't stopped by a later verify(); it just finds another identifier. With the
    // default 500 ms, calls at 0 and 300 ms give one request: the first timer does nothing at 500,
    // the second sends at 800.
    QTimer::singleShot(m_timing.debounceMs, this, [this, requestID] {
        if (m_activeVerifyID == requestID)
            performVerify(requestID);
    });
}

// The check is cancelled and its identifier cleared before the keychain is touched, so nothing
// left of it can run during the removal and mark the account connected again.
void AccountStore::signOut()
{
    cancelInFlight();
    m_activeVerifyID = QUuid();
    setToken(QString());
    setFeatures({});
    setStatus(AccountStatus::notConnected());
    AppLogger::shared().info(kLogSource, QStringLiteral("Токен удалён"));
}

// Gives the base name while a check runs too, because verify() replaces the Connected status
// before the reply comes.
QString AccountStore::tierName() const
{
    if (m_status.kind() == AccountStatus::Kind::Connected && m_status.subscription() == u"echo")
        return translated(QT_TRANSLATE_NOOP("Brimvel", "Бримвел+"));
    return translated(QT_TRANSLATE_NOOP("Brimvel", "Базовый"));
}

void AccountStore::performVerify(const QUuid& requestID)
{
    const auto address = ProductServer::address(ProductServer::verifyPath());
    if (!address) {
        setStatus(AccountStatus::invalid(translated(QT_TRANSLATE_NOOP("Brimvel", "Сервер Бримвела не настроен"))));
        return;
    }
    // Strict mode rejects a malformed address where the default mode would try to repair it.
    const QUrl url(*address, QUrl::StrictMode);
    // A relative text such as "api/check" is a valid QUrl, so the host and the scheme are tested
    // as well.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        setStatus(AccountStatus::invalid(translated(QT_TRANSLATE_NOOP("Brimvel", "Некорректный адрес сервера"))));
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    AppLogger::shared().info(kLogSource, QStringLiteral("Проверка токена"), QStringLiteral("POST ") + url.path());

    // totalTimeoutMs keeps its default of 0, so the idle time-out and the byte cap are the limits
    // on this request.
    HttpCall::Limits limits;
    limits.idleTimeoutMs = m_timing.timeoutMs;
    limits.maxBytes = m_timing.maxReplyBytes;
    QPointer<AccountStore> self(this);
    // The null body sends the POST without content, and true keeps redirects within the same
    // origin because the request carries the token.
    m_verifyCall = HttpCall::start(
        *m_network, request, "POST", QByteArray(), true, limits, [self, requestID](const HttpCall::Outcome& outcome) {
            if (!self)
                return;
            // The reply is applied from the event loop, as every other change of the state.
            QTimer::singleShot(0, self.data(), [self, requestID, outcome] {
                if (self)
                    self->handleReply(requestID, outcome);
            });
        });
}

void AccountStore::handleReply(const QUuid& requestID, const HttpCall::Outcome& outcome)
{
    // A newer verify(), save() or signOut() may have run while this outcome was queued. Returning
    // before m_verifyCall is cleared matters, as it may already point to the newer request.
    if (requestID != m_activeVerifyID)
        return;
    m_verifyCall = nullptr;

    if (outcome.failure == HttpCall::Outcome::Failure::Transport
        || outcome.failure == HttpCall::Outcome::Failure::TimedOut) {
        setStatus(AccountStatus::invalid(translated("Сетевая ошибка") + QStringLiteral(": ") + outcome.message));
        AppLogger::shared().warn(kLogSource, QStringLiteral("Проверка токена не удалась"), outcome.message);
        return;
    }
    // Applies whatever the status; a refused redirect also ends here, since it comes without a
    // body.
    if (outcome.isAnswer() && outcome.body.isEmpty()) {
        setStatus(AccountStatus::invalid(translated(QT_TRANSLATE_NOOP("Brimvel", "Пустой ответ сервера"))));
        return;
    }
    // Only the body decides: a 401 that says "valid": false is a rejection, an HTML error page is not
    // readable. A body past the cap is not readable either.
    const auto reply = outcome.isAnswer() ? AccountVerifyResponse::fromJson(outcome.body) : std::nullopt;
    if (!reply) {
        setFeatures({});
        setStatus(
            AccountStatus::invalid(translated(QT_TRANSLATE_NOOP("Brimvel", "Не удалось разобрать ответ сервера"))));
        return;
    }
    if (reply->valid) {
        // An expiry that can't be parsed doesn't reject the token: the account is connected with
        // no expiry date, and the log line below still shows the text as sent.
        const std::optional<QDateTime> expiry
            = reply->expiresAt ? AccountVerifyResponse::parseExpiry(*reply->expiresAt) : std::nullopt;
        const QString subscription = reply->subscription.value_or(QStringLiteral("base"));
        // Set before the status, so a slot that reacts to Connected already reads the new list.
        setFeatures(reply->features.value_or(QStringList()));
        setStatus(AccountStatus::connected(subscription, expiry));
        AppLogger::shared().info(kLogSource, QStringLiteral("Токен подтверждён"),
            QStringLiteral("subscription=") + subscription + QStringLiteral(", features=")
                + QString::number(m_features.size()) + QStringLiteral(", expires_at=")
                + reply->expiresAt.value_or(QStringLiteral("null")));
        return;
    }
    setFeatures({});
    setStatus(AccountStatus::invalid(
        reply->error.value_or(translated(QT_TRANSLATE_NOOP("Brimvel", "Токен отклонён сервером")))));
    AppLogger::shared().warn(
        kLogSource, QStringLiteral("Токен отклонён"), reply->error.value_or(QStringLiteral("нет причины")));
}

// Emits even when the value is the same, as setFeatures() does; setKeychainError() compares first.
void AccountStore::setStatus(const AccountStatus& status)
{
    m_status = status;
    Q_EMIT statusChanged();
}

void AccountStore::setFeatures(const QStringList& features)
{
    m_features = features;
    Q_EMIT featuresChanged();
}

void AccountStore::setKeychainError(const QString& message)
{
    if (message == m_keychainError)
        return;
    m_keychainError = message;
    Q_EMIT keychainErrorChanged();
}

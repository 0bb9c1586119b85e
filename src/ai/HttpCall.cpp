#include "ai/HttpCall.h"

#include "common/BoundedReply.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Qt reports an HTTP error status as an error of the reply but keeps the status and the body: those
// are answers. A refused redirect also leaves the redirect's own answer. Every other error (refused
// connection, a transfer cut short after the status line, a time-out) means no complete answer came.
bool isHttpLevelError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    // A 407: Qt files it with the proxy's errors, but it came with a status like any other.
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

} // namespace

HttpCall* HttpCall::start(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& verb,
    const QByteArray& body, bool carriesSecret, const Limits& limits, Completion done)
{
    // Qt's default policy follows a redirect to another host and sends the Authorization header there.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        carriesSecret ? QNetworkRequest::SameOriginRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(limits.idleTimeoutMs);
    QNetworkReply* reply
        = body.isNull() ? network.sendCustomRequest(request, verb) : network.sendCustomRequest(request, verb, body);
    // The body is taken as it arrives (onReadyRead); the window keeps the transfer from running ahead of that.
    BoundedReply::flowControl(reply);
    return new HttpCall(reply, limits, std::move(done));
}

HttpCall::HttpCall(QNetworkReply* reply, const Limits& limits, Completion done)
    : QObject(reply->manager())
    , m_reply(reply)
    , m_limits(limits)
    , m_done(std::move(done))
{
    connect(reply, &QNetworkReply::readyRead, this, &HttpCall::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpCall::onFinished);
    if (m_limits.totalTimeoutMs > 0) {
        m_total.setSingleShot(true);
        connect(&m_total, &QTimer::timeout, this, [this] { stop(Outcome::Failure::TimedOut); });
        m_total.start(m_limits.totalTimeoutMs);
    }
}

QString HttpCall::timeoutMessage()
{
    return QCoreApplication::translate("Brimvel", "Превышено время ожидания ответа");
}

void HttpCall::cancel()
{
    m_done = nullptr;
    m_total.stop();
    if (m_reply && !m_finished) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    if (m_reply)
        m_reply->deleteLater();
    deleteLater();
}

void HttpCall::onReadyRead()
{
    if (!m_reply || !m_reply->isOpen() || m_stoppedFor != Outcome::Failure::None)
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (m_body.size() + available > m_limits.maxBytes) {
        stop(Outcome::Failure::TooLarge);
        return;
    }
    m_body += m_reply->read(available);
}

void HttpCall::stop(Outcome::Failure why)
{
    if (m_finished || !m_reply)
        return;
    m_stoppedFor = why;
    // abort() finishes the reply at once, which runs onFinished with the reason set.
    m_reply->abort();
}

void HttpCall::onFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    m_total.stop();
    onReadyRead();

    Outcome outcome;
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_stoppedFor != Outcome::Failure::None) {
        outcome.failure = m_stoppedFor;
        // The status line came before the body that was too large: a server's error stays its error.
        if (m_stoppedFor == Outcome::Failure::TooLarge && status.isValid())
            outcome.status = status.toInt();
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Nobody but the idle time-out aborts a reply without setting a reason first.
        outcome.failure = Outcome::Failure::TimedOut;
    } else if (status.isValid() && isHttpLevelError(error)) {
        outcome.status = status.toInt();
        outcome.body = m_body;
        outcome.redirectRefused = error == QNetworkReply::InsecureRedirectError;
    } else {
        outcome.failure = Outcome::Failure::Transport;
        outcome.message = error == QNetworkReply::NoError ? QStringLiteral("нет HTTP-ответа") : m_reply->errorString();
    }
    if (outcome.failure == Outcome::Failure::TimedOut)
        outcome.message = timeoutMessage();

    m_reply->deleteLater();
    Completion done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    if (done)
        done(outcome);
}

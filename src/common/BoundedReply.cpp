#include "common/BoundedReply.h"

#include <QNetworkReply>

namespace {

const QString kCollectorName = QStringLiteral("brimvel.boundedBody");

// Takes the reply's data as it arrives, so the transfer never races ahead of the check on its size.
class Collector : public QObject {
public:
    Collector(QNetworkReply* reply, qint64 maxBytes)
        : QObject(reply)
        , m_maxBytes(maxBytes)
    {
        setObjectName(kCollectorName);
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] { take(reply); });
        // Connected before the caller's own handler: the body is complete when that runs.
        connect(reply, &QNetworkReply::finished, this, [this, reply] { take(reply); });
    }

    QByteArray body;
    bool tooLarge = false;

private:
    void take(QNetworkReply* reply)
    {
        if (tooLarge)
            return;
        if (body.size() + reply->bytesAvailable() > m_maxBytes) {
            tooLarge = true;
            body.clear();
            reply->abort();
            return;
        }
        body += reply->readAll();
    }

    qint64 m_maxBytes;
};

const Collector* collectorOf(const QNetworkReply* reply)
{
    return static_cast<const Collector*>(reply->findChild<QObject*>(kCollectorName, Qt::FindDirectChildrenOnly));
}

} // namespace

namespace BoundedReply {

void collect(QNetworkReply* reply, qint64 maxBytes)
{
    flowControl(reply);
    new Collector(reply, maxBytes);
}

QByteArray body(const QNetworkReply* reply)
{
    const Collector* c = collectorOf(reply);
    return c ? c->body : QByteArray();
}

void flowControl(QNetworkReply* reply)
{
    reply->setReadBufferSize(kStreamWindow);
}

Outcome outcome(const QNetworkReply* reply)
{
    if (const Collector* c = collectorOf(reply); c && c->tooLarge)
        return Outcome::TooLarge;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 4xx/5xx answer also sets error(), but it is the server's answer, not a broken transfer.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return Outcome::HttpError;
    if (reply->error() != QNetworkReply::NoError || !status.isValid())
        return Outcome::Transport;
    return Outcome::Ok;
}

} // namespace BoundedReply

#include "app/Telemetry.h"

#include "ai/ProductServer.h"
#include "common/BoundedReply.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "common/UuidText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>
#include <mutex>

namespace {
constexpr qsizetype kRequeueCap = 200;
constexpr int kRequestTimeoutMs = 10'000;
// The answer's body is never used; a server that sends more than this is cut off.
constexpr qint64 kAnswerCap = 64 * 1024;
} // namespace

// Lives on the telemetry thread: the waiting events, the debounced flush and the requests.
class Telemetry::Queue : public QObject {
public:
    Queue(QString endpoint, Delays delays)
        : m_endpoint(std::move(endpoint))
        , m_delays(delays)
    {
        m_flushTimer.setSingleShot(true);
        QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { performFlush(); });
    }

    void append(const QJsonObject& event)
    {
        const qsizetype waiting = m_pending.size();
        m_pending.append(event);
        scheduleFlush(waiting < 4 ? m_delays.firstMs : m_delays.burstMs);
    }

    void requeue(const QList<QJsonObject>& batch)
    {
        if (m_pending.size() + batch.size() >= kRequeueCap)
            return;
        m_pending = batch + m_pending;
        scheduleFlush(m_delays.retryMs);
    }

    qsizetype pendingCount() const { return m_pending.size(); }

private:
    // Every new event postpones the flush, so a burst goes out as one request.
    void scheduleFlush(int delayMs) { m_flushTimer.start(delayMs); }

    void performFlush()
    {
        if (m_pending.isEmpty())
            return;
        QList<QJsonObject> batch;
        batch.swap(m_pending);
        QJsonArray array;
        for (const QJsonObject& e : std::as_const(batch))
            array.append(e);

        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        QNetworkRequest request { QUrl(m_endpoint) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setTransferTimeout(kRequestTimeoutMs);
        // The batch carries the device identifier: it goes to the configured server and nowhere else.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply* reply = m_network->post(request, QJsonDocument(array).toJson(QJsonDocument::Compact));
        BoundedReply::collect(reply, kAnswerCap);
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, batch] {
            reply->deleteLater();
            // A transfer that broke off after the status line counts as no answer, as a transport error,
            // and so does a refused redirect or an answer past the cap.
            if (BoundedReply::outcome(reply) != BoundedReply::Outcome::Ok)
                requeue(batch);
        });
    }

    QString m_endpoint;
    Delays m_delays;
    QList<QJsonObject> m_pending;
    QTimer m_flushTimer { this };
    QNetworkAccessManager* m_network = nullptr;
};

Telemetry& Telemetry::shared()
{
    return SharedInstance<Telemetry>::registeredOr([] {
        Telemetry* telemetry = createForApplication();
        // The first event may come from a worker thread; the queue's owner belongs to the main thread.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            if (telemetry->thread() != app->thread())
                telemetry->moveToThread(app->thread());
        }
        return telemetry;
    });
}

void Telemetry::setShared(Telemetry* telemetry)
{
    SharedInstance<Telemetry>::set(telemetry);
}

Telemetry* Telemetry::createForApplication()
{
    auto* telemetry = new Telemetry(configuredEndpoint());
    // Events still waiting at exit are lost; the thread must not outlive the application.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, telemetry, [telemetry] { telemetry->shutdown(); });
    return telemetry;
}

std::optional<QString> Telemetry::configuredEndpoint()
{
    return ProductServer::address(QStringLiteral("/api/v1/telemetry/"));
}

Telemetry::Telemetry(std::optional<QString> endpoint, QObject* parent)
    : Telemetry(std::move(endpoint), Delays(), parent)
{
}

Telemetry::Telemetry(std::optional<QString> endpoint, Delays delays, QObject* parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint))
{
    // With no server there is nothing to send to: no queue, no retries.
    if (!m_endpoint)
        return;
    m_thread.setObjectName(QStringLiteral("Brimvel.Telemetry"));
    m_queue = new Queue(*m_endpoint, delays);
    m_queue->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_queue, &QObject::deleteLater);
    m_thread.start();
}

Telemetry::~Telemetry()
{
    shutdown();
}

void Telemetry::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        m_queue = nullptr;
    }
    if (m_thread.isRunning()) {
        m_thread.quit();
        m_thread.wait();
    }
}

bool Telemetry::isEnabled() const
{
    return Preferences::shared().get(PreferenceKeys::analyticsEnabled);
}

QString Telemetry::deviceID()
{
    // Two first callers at once must not make two identifiers.
    static std::mutex creation;
    std::lock_guard lock(creation);
    Preferences& prefs = Preferences::shared();
    if (const auto stored = prefs.stored(PreferenceKeys::deviceID))
        return *stored;
    const QString id = UuidText::toText(QUuid::createUuid());
    prefs.set(PreferenceKeys::deviceID, id);
    return id;
}

void Telemetry::event(const QString& name, const QVariantMap& parameters)
{
    if (!isEnabled())
        return;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_queue)
            return;
    }
    QVariantMap fields {
        { QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate) },
        { QStringLiteral("device_id"), deviceID() },
        { QStringLiteral("app_version"), QCoreApplication::applicationVersion() },
        { QStringLiteral("os_version"), QSysInfo::prettyProductName() },
        { QStringLiteral("event_type"), name },
    };
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        fields.insert(it.key(), it.value());
    const QJsonObject event = QJsonObject::fromVariantMap(fields);

    QMutexLocker lock(&m_mutex);
    if (Queue* queue = m_queue)
        QMetaObject::invokeMethod(
            queue, [queue, event] { queue->append(event); }, Qt::QueuedConnection);
}

void Telemetry::requeue(const QList<QJsonObject>& batch)
{
    QMutexLocker lock(&m_mutex);
    if (Queue* queue = m_queue)
        QMetaObject::invokeMethod(
            queue, [queue, batch] { queue->requeue(batch); }, Qt::QueuedConnection);
}

qsizetype Telemetry::pendingCount()
{
    QMutexLocker lock(&m_mutex);
    Queue* queue = m_queue;
    if (!queue)
        return 0;
    qsizetype count = 0;
    QMetaObject::invokeMethod(
        queue, [queue, &count] { count = queue->pendingCount(); }, Qt::BlockingQueuedConnection);
    return count;
}

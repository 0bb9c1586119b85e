#pragma once

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <optional>

// Anonymous usage events, batched and sent to the product's server unless analytics is off. Events wait
// in memory on a queue thread of their own; a failed batch is retried while fewer than 200 events wait.
// Nothing is written to disk but the device identifier.
class Telemetry : public QObject {
    Q_OBJECT
public:
    // How long the queue waits before sending: after one of the first four waiting events, after any
    // later one, and after a failed batch.
    struct Delays {
        int firstMs = 1000;
        int burstMs = 200;
        int retryMs = 5000;
    };

    // The client the application built; tools and tests without one get one of their own, sending to the
    // configured address.
    static Telemetry& shared();
    static void setShared(Telemetry* telemetry);
    // The application's client: sending to the configured address, ended at quit.
    static Telemetry* createForApplication();
    // An instance of its own sending to `endpoint` (tests); nullopt sends nothing.
    explicit Telemetry(std::optional<QString> endpoint, QObject* parent = nullptr);
    Telemetry(std::optional<QString> endpoint, Delays delays, QObject* parent = nullptr);
    ~Telemetry() override;

    // Callable from any thread; returns at once.
    void event(const QString& name, const QVariantMap& parameters = {});
    // The installation's anonymous identifier (upper-case UUID text), created once; callable from any thread.
    QString deviceID();
    bool isEnabled() const;

    // The telemetry address: the product server's base address (BRIMVEL_SERVER_URL when set, else the
    // build setting, empty by default) with "/api/v1/telemetry/"; nullopt when no server is configured, and
    // then nothing is queued or sent.
    static std::optional<QString> configuredEndpoint();

    // Stops the queue thread; later events are dropped. Called at application quit.
    void shutdown();

private:
    class Queue;
    friend class TstTelemetry;

    // Puts a failed batch back in front of the waiting events, unless that would reach 200 events.
    void requeue(const QList<QJsonObject>& batch);
    // The number of waiting events, once the steps queued so far have run.
    qsizetype pendingCount();

    std::optional<QString> m_endpoint;
    QThread m_thread;
    Queue* m_queue = nullptr;
    QMutex m_mutex; // guards m_queue against shutdown
};

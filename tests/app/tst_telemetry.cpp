/*
 * Drives Telemetry against loopback HTTP servers and reads back the JSON batches it posts. Events
 * wait in a queue, leave together as one array after a delay, and return to the queue when the
 * server does not answer properly. The tests choose the delays to suit: short ones let retries
 * happen, very long ones hold the queue still so it can be counted. The analytics switch and the
 * device identifier live in the shared Preferences, so init() resets the switch and the identifier
 * test removes its own key first.
 */
#include "app/Telemetry.h"
#include "common/Preferences.h"
#include "support/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {
const QByteArray kPath = "/api/v1/telemetry/";
using Response = LoopbackHttpServer::Response;

// Gives one array per request, in the order requests() lists them. A body that is not a JSON array
// becomes an empty array, so the position in the list still matches the request.
QList<QJsonArray> batches(const LoopbackHttpServer& server)
{
    QList<QJsonArray> list;
    const auto requests = server.requests();
    for (const auto& r : requests)
        list.append(QJsonDocument::fromJson(r.body).array());
    return list;
}

// Reduces a batch to its event_type values in sending order; an entry without one gives an empty
// string rather than being skipped.
QStringList types(const QJsonArray& batch)
{
    QStringList list;
    for (const QJsonValue& v : batch)
        list << v.toObject().value(QStringLiteral("event_type")).toString();
    return list;
}
} // namespace

// Lets a Response be a test data column, which addColumn() and QFETCH carry in a QVariant.
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

class TstTelemetry : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    // Another origin (another port): a redirect there must not carry the batch along.
    LoopbackHttpServer m_elsewhere;
    // Short waits, so retries happen within the test; the order of events is what is checked.
    const Telemetry::Delays m_quick { 50, 10, 100 };

    QString endpoint() const { return m_server.baseUrl() + QString::fromLatin1(kPath); }
    static qsizetype pending(Telemetry& t) { return t.pendingCount(); }
    static void requeue(Telemetry& t, const QList<QJsonObject>& batch) { t.requeue(batch); }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3")); }
    void init()
    {
        // Routes and recorded requests outlive a test because the servers are members. Without
        // clearing them, a failing handler or an old request count would leak into the next test.
        m_server.clearRoutes();
        m_server.clearRequests();
        m_server.route("POST", kPath, LoopbackHttpServer::Response::text("", 204));
        m_elsewhere.clearRequests();
        // Answers whatever arrives, so a redirect that was followed would succeed and show up in
        // this server's request count.
        m_elsewhere.route("*", "*", LoopbackHttpServer::Response::text("", 204));
        Preferences::shared().remove(QStringLiteral("analyticsEnabled"));
    }

    void burstIsOneRequest()
    {
        Telemetry telemetry(endpoint());
        telemetry.event(QStringLiteral("app_launch"), { { QStringLiteral("launch_count"), 3 } });
        telemetry.event(QStringLiteral("dictation"), { { QStringLiteral("speedup_factor"), 2.5 } });
        // These two parameters collide on purpose with fields that Telemetry fills in itself.
        telemetry.event(QStringLiteral("paste_success"),
            { { QStringLiteral("event_type"), QStringLiteral("renamed") },
                { QStringLiteral("timestamp"), QStringLiteral("then") } });
        telemetry.event(QStringLiteral("model_download_start"));
        QVERIFY(m_server.waitForRequests(1));

        const auto request = m_server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kPath);
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        const QJsonArray batch = QJsonDocument::fromJson(request.body).array();
        QCOMPARE(types(batch),
            QStringList({ QStringLiteral("app_launch"), QStringLiteral("dictation"), QStringLiteral("renamed"),
                QStringLiteral("model_download_start") }));
        const QJsonObject first = batch.first().toObject();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(first.value(QStringLiteral("timestamp")).toString())
                    .hasMatch());
        QCOMPARE(first.value(QStringLiteral("device_id")).toString(), telemetry.deviceID());
        QCOMPARE(first.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.2.3"));
        QVERIFY(!first.value(QStringLiteral("os_version")).toString().isEmpty());
        QCOMPARE(first.value(QStringLiteral("launch_count")).toInt(), 3);
        QCOMPARE(batch[1].toObject().value(QStringLiteral("speedup_factor")).toDouble(), 2.5);
        // The caller's parameters win over the common fields.
        QCOMPARE(batch[2].toObject().value(QStringLiteral("timestamp")).toString(), QStringLiteral("then"));
        // Four events, one request: the batch had not been split by the time its contents were
        // checked.
        QCOMPARE(m_server.requestCount(), 1);
    }

    void fifthWaitingEventBringsTheFlushForward()
    {
        // The first four events alone would wait a minute; the fifth asks for the short delay.
        Telemetry telemetry(endpoint(), Telemetry::Delays { 60000, 10, 60000 });
        for (int i = 1; i <= 4; ++i)
            telemetry.event(QStringLiteral("e%1").arg(i));
        // Four events are queued and none is sent, which shows that the count, not the mere
        // arrival of an event, shortens the wait at the fifth.
        QCOMPARE(pending(telemetry), 4);
        QCOMPARE(m_server.requestCount(), 0);
        telemetry.event(QStringLiteral("e5"));
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(types(batches(m_server).first()),
            QStringList({ QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3"), QStringLiteral("e4"),
                QStringLiteral("e5") }));
    }

    void analyticsOff()
    {
        Telemetry telemetry(endpoint(), m_quick);
        telemetry.event(QStringLiteral("queued_before"));
        // Switching analytics off stops new events from being queued but does not empty the queue:
        // the event queued before still goes out, and the one after never appears in the batch.
        Preferences::shared().setValue(QStringLiteral("analyticsEnabled"), false);
        QVERIFY(!telemetry.isEnabled());
        telemetry.event(QStringLiteral("dropped"));
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(types(batches(m_server).first()), QStringList { QStringLiteral("queued_before") });
        QCOMPARE(pending(telemetry), 0);

        // Anything but a stored boolean means on.
        Preferences::shared().setValue(QStringLiteral("analyticsEnabled"), QStringLiteral("no"));
        QVERIFY(telemetry.isEnabled());
    }

    void failedBatchIsRetried_data()
    {
        QTest::addColumn<Response>("failure");
        QTest::newRow("server error") << Response::text("{\"error\":1}", 500);
        Response dropped = Response::text("{\"error\":1}", 200);
        // The answer starts as a 200, but the connection ends after 2 of the 11 body bytes. The
        // batch must still count as failed, so a good status alone is not enough.
        dropped.dropAfterBytes = 2;
        QTest::newRow("connection dropped after the status") << dropped;
        QTest::newRow("not found") << Response::text("{\"error\":1}", 404);
        Response endless = Response::text("ok");
        endless.repeatTo = Response::kEndless;
        QTest::newRow("answer without end") << endless;
        // A 307 keeps the method and the body, so a client that followed it would post the events
        // to the other origin.
        QTest::newRow("redirect to another origin") << Response::redirect(m_elsewhere.baseUrl().toUtf8() + kPath, 307);
    }
    void failedBatchIsRetried()
    {
        QFETCH(Response, failure);
        // The counter is shared with the handler because the route stays in m_server after this
        // function returns, until init() clears it.
        auto calls = std::make_shared<std::atomic<int>>(0);
        m_server.route("POST", kPath, [=](const LoopbackHttpServer::Request&) {
            // fetch_add() returns the value before the increment: the first call sees 0 and gets
            // the failure, later calls see 1 or more and get 204.
            if (calls->fetch_add(1) > 0)
                return LoopbackHttpServer::Response::text("", 204);
            return failure;
        });
        Telemetry telemetry(endpoint(), m_quick);
        telemetry.event(QStringLiteral("a"));
        telemetry.event(QStringLiteral("b"));
        QVERIFY(m_server.waitForRequests(2));
        const QList<QJsonArray> sent = batches(m_server);
        QCOMPARE(types(sent[0]), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
        // The retry carries the same events in the same order; a requeue that put them back
        // reversed would fail here.
        QCOMPARE(types(sent[1]), types(sent[0]));

        // Once answered with a 2xx, a batch is not sent again.
        telemetry.event(QStringLiteral("c"));
        QVERIFY(m_server.waitForRequests(3));
        // The third request holds only c. Had the accepted batch gone back to the queue, a and b
        // would be in it too.
        QCOMPARE(types(batches(m_server)[2]), QStringList { QStringLiteral("c") });
        QCOMPARE(m_elsewhere.requestCount(), 0);
    }

    void requeueStopsAt200()
    {
        // Ten-minute delays keep any flush from running, so the pending counts depend on event()
        // and requeue() alone.
        const Telemetry::Delays never { 600000, 600000, 600000 };
        QList<QJsonObject> failed;
        for (int i = 0; i < 150; ++i)
            failed.append(QJsonObject { { QStringLiteral("event_type"), QStringLiteral("old") } });

        Telemetry kept(endpoint(), never);
        for (int i = 0; i < 49; ++i)
            kept.event(QStringLiteral("new"));
        requeue(kept, failed);
        // 49 waiting plus 150 returned makes 199, which still fits, so the whole batch is taken
        // back.
        QCOMPARE(pending(kept), 199);

        Telemetry full(endpoint(), never);
        for (int i = 0; i < 50; ++i)
            full.event(QStringLiteral("new"));
        requeue(full, failed);
        // 50 plus 150 would reach 200, so the returned batch is given up whole. The queue is not
        // filled up with part of it, and the waiting events stay.
        QCOMPARE(pending(full), 50);
    }

    void noServerConfigured()
    {
        // The build names no server unless one is configured for it: usage events go nowhere by default.
        qunsetenv("BRIMVEL_SERVER_URL");
        if (QByteArray(BRIMVEL_SERVER_URL).isEmpty())
            QVERIFY(!Telemetry::configuredEndpoint());
        qputenv("BRIMVEL_SERVER_URL", "");
        QVERIFY(!Telemetry::configuredEndpoint());
        qputenv("BRIMVEL_SERVER_URL", "https://example.test/");
        // The slash that ends the configured address is not doubled when the path is joined to it.
        QCOMPARE(Telemetry::configuredEndpoint(),
            std::optional<QString>(QStringLiteral("https://example.test/api/v1/telemetry/")));
        qunsetenv("BRIMVEL_SERVER_URL");

        Telemetry telemetry(std::nullopt);
        telemetry.event(QStringLiteral("nowhere"));
        // Without an endpoint an event is not even queued, so the queue cannot grow with events
        // that have nowhere to go.
        QCOMPARE(pending(telemetry), 0);
    }

    void deviceIDIsMadeOnce()
    {
        // With the stored identifier gone, the eight threads below race to make the first one, and
        // all must get the same.
        Preferences::shared().remove(QStringLiteral("anonymous_device_id"));
        Telemetry telemetry(std::nullopt);
        std::vector<QString> ids(8);
        std::vector<std::thread> threads;
        // Each thread writes its own element and the vector is never resized, so the writes need
        // no lock; the joins come before the first read.
        for (size_t i = 0; i < ids.size(); ++i)
            threads.emplace_back([&, i] { ids[i] = telemetry.deviceID(); });
        for (auto& t : threads)
            t.join();
        for (const QString& id : ids)
            QCOMPARE(id, ids.front());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(ids.front())
                    .hasMatch());
        // A later run reads the same identifier from the preferences file.
        Preferences::shared().flush();
        // A separate Preferences object on the same file sees only what was written to disk, hence
        // the flush() before it.
        Preferences later(Preferences::shared().filePath());
        QCOMPARE(later.string(QStringLiteral("anonymous_device_id")), ids.front());
        QCOMPARE(Telemetry(std::nullopt).deviceID(), ids.front());
    }
};

QTEST_MAIN(TstTelemetry)
#include "tst_telemetry.moc"

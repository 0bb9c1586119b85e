/*
 * Checks the loopback server by sending it real requests through QNetworkAccessManager and
 * comparing what the client receives with what the routes were told to send. Each test builds its
 * own server and client, registers its routes before requesting them, and uses wait() to run an
 * event loop until a reply has finished. The cases go from plain statuses and request recording,
 * through delayed and cut bodies, to bodies whose length is unannounced, generated by repetition
 * or without end.
 */
#include "support/LoopbackHttpServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// The test server itself: other tests lean on its statuses, slow bodies and drops behaving like a real peer.
class TstLoopbackHttpServer : public QObject {
    Q_OBJECT

    static QNetworkReply* wait(QNetworkReply* reply)
    {
        // The request makes progress only while an event loop runs, so this nested one drives it.
        // After ten seconds the loop quits anyway and the unfinished reply goes back to the
        // caller, whose checks then fail instead of the test hanging. The reply must not have
        // finished before the call, or its signal is missed and the full ten seconds pass.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return reply;
    }

private Q_SLOTS:
    void routesStatusesAndRecording()
    {
        LoopbackHttpServer server;
        // The route names no query, while the request below asks for /a?x=1: the 200 shows that
        // matching leaves the query out, and the recorded target shows that it is still kept.
        server.route("GET", "/a", LoopbackHttpServer::Response::json(R"({"ok":true})").header("ETag", "\"v1\""));
        // A route can also compute its answer from the request: the posted "hi" comes back as
        // "hi!" with status 201.
        server.route("POST", "/b",
            [](const LoopbackHttpServer::Request& r) { return LoopbackHttpServer::Response::text(r.body + "!", 201); });
        QNetworkAccessManager nam;
        QScopedPointer<QNetworkReply> a(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/a?x=1"))))));
        QCOMPARE(a->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(a->readAll(), QByteArray(R"({"ok":true})"));
        QCOMPARE(a->rawHeader("ETag"), QByteArray("\"v1\""));
        QNetworkRequest post(server.url(QStringLiteral("/b")));
        post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain"));
        QScopedPointer<QNetworkReply> b(wait(nam.post(post, QByteArray("hi"))));
        QCOMPARE(b->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(b->readAll(), QByteArray("hi!"));
        QScopedPointer<QNetworkReply> c(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/none"))))));
        QCOMPARE(c->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        // The request for the unrouted /none is counted too: two routed ones and one 404 make
        // three.
        QCOMPARE(server.requestCount(), 3);
        QCOMPARE(server.requests().at(0).target, QByteArray("/a?x=1"));
        QCOMPARE(server.requests().at(1).body, QByteArray("hi"));
    }

    void slowAndDroppedBodies()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Response slow;
        slow.body = QByteArray(1000, 'x');
        // 1000 bytes in chunks of 100 leave nine pauses of 5 ms, which gives the lower bound of 45
        // ms checked below.
        slow.chunkSize = 100;
        slow.chunkDelayMs = 5;
        server.route("GET", "/slow", slow);
        LoopbackHttpServer::Response dropped;
        dropped.body = QByteArray(1000, 'y');
        // The connection ends after 300 of the 1000 bytes, and the client must report an error
        // instead of passing off the short body as complete.
        dropped.dropAfterBytes = 300;
        server.route("GET", "/drop", dropped);
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        QScopedPointer<QNetworkReply> s(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/slow"))))));
        QCOMPARE(s->error(), QNetworkReply::NoError);
        QCOMPARE(s->readAll().size(), 1000);
        // Ten pieces with a pause between each two: the body cannot be whole sooner. (How many reads the
        // client needed says nothing: a busy client takes several pieces in one.)
        QVERIFY2(clock.elapsed() >= 9 * 5, qPrintable(QString::number(clock.elapsed())));
        QScopedPointer<QNetworkReply> d(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/drop"))))));
        QVERIFY(d->error() != QNetworkReply::NoError);
    }

    // Bodies of no announced length, repeated bodies and bodies without end, which no real file is.
    void unannouncedRepeatedAndEndlessBodies()
    {
        LoopbackHttpServer server;
        LoopbackHttpServer::Response unannounced = LoopbackHttpServer::Response::text("whole");
        unannounced.omitLength = true;
        server.route("GET", "/unannounced", unannounced);
        LoopbackHttpServer::Response repeated;
        repeated.body = "abc";
        // The size is deliberately no multiple of the three-byte pattern: 3145729 is 3 * 1048576 +
        // 1, so the last repetition is cut to "a" and the body ends in "bca".
        repeated.repeatTo = 3 * 1024 * 1024 + 1;
        server.route("GET", "/repeated", repeated);
        LoopbackHttpServer::Response endless;
        endless.body = "z";
        endless.repeatTo = LoopbackHttpServer::Response::kEndless;
        server.route("GET", "/endless", endless);
        QNetworkAccessManager nam;

        QScopedPointer<QNetworkReply> u(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/unannounced"))))));
        QCOMPARE(u->error(), QNetworkReply::NoError);
        QVERIFY(!u->header(QNetworkRequest::ContentLengthHeader).isValid());
        QCOMPARE(u->readAll(), QByteArray("whole"));

        QScopedPointer<QNetworkReply> r(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/repeated"))))));
        QCOMPARE(r->error(), QNetworkReply::NoError);
        QCOMPARE(r->header(QNetworkRequest::ContentLengthHeader).toLongLong(), repeated.repeatTo);
        const QByteArray body = r->readAll();
        QCOMPARE(body.size(), repeated.repeatTo);
        QVERIFY(body.startsWith("abcabc"));
        QVERIFY(body.endsWith("bca"));

        // The client ends an endless body; the server goes on serving others.
        QScopedPointer<QNetworkReply> e(nam.get(QNetworkRequest(server.url(QStringLiteral("/endless")))));
        qint64 seen = 0;
        // Connected before wait() runs the loop, because this body never finishes by itself: the
        // abort past 8 MiB is what emits finished and lets wait() return. Reading in every call
        // also keeps the reply's buffer from growing with the body.
        connect(e.data(), &QNetworkReply::readyRead, this, [&] {
            seen += e->readAll().size();
            if (seen > 8 * 1024 * 1024)
                e->abort();
        });
        wait(e.data());
        QCOMPARE(e->error(), QNetworkReply::OperationCanceledError);
        QVERIFY(seen > 8 * 1024 * 1024);
        QScopedPointer<QNetworkReply> again(wait(nam.get(QNetworkRequest(server.url(QStringLiteral("/unannounced"))))));
        QCOMPARE(again->readAll(), QByteArray("whole"));
    }
};

// The guiless main provides the event loop that networking needs without requiring a display.
QTEST_GUILESS_MAIN(TstLoopbackHttpServer)
#include "tst_loopback_http_server.moc"

/*
 * Fetches prepared answers from a loopback HTTP server and checks how each finished reply is
 * classified and how much of its body was kept. A test starts the request, attaches the collector
 * with a cap, lets the event loop run until the reply finishes, and only then asks for the outcome
 * and the body. The collector has to be attached before the loop runs, since that is when data
 * arrives.
 */
#include "common/BoundedReply.h"
#include "support/LoopbackHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// Both types are columns of the data table, and QTest stores and fetches those as meta types.
Q_DECLARE_METATYPE(BoundedReply::Outcome)
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace {
// Past the stream window, so a whole body goes through the paused and resumed transfer.
constexpr qint64 kCap = 2 * BoundedReply::kStreamWindow;
} // namespace

// Replies read into memory against a real server: what each kind of answer amounts to, and that an answer
// past the cap (or without end) is cut off instead of read.
class TstBoundedReply : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;

private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<LoopbackHttpServer::Response>("response");
        QTest::addColumn<BoundedReply::Outcome>("outcome");
        // -1 means that the body is not checked, as only the Ok rows promise one.
        QTest::addColumn<qint64>("bodyRead");
        using R = LoopbackHttpServer::Response;
        using O = BoundedReply::Outcome;
        QTest::newRow("whole body at the cap") << R::text(QByteArray(kCap, 'a')) << O::Ok << kCap;
        // Without an announced length the size is known only from the bytes that arrive. Reaching
        // the cap exactly is still allowed.
        R unannounced = R::text(QByteArray(kCap, 'u'));
        unannounced.omitLength = true;
        QTest::newRow("whole body, no length") << unannounced << O::Ok << kCap;
        QTest::newRow("no body") << R::text("", 204) << O::Ok << qint64(0);
        QTest::newRow("error page") << R::text("missing", 404) << O::HttpError << qint64(-1);
        // 2000 bytes are announced and 1000 sent, so the connection ends early and the part
        // received must not pass for an answer.
        R cut = R::text(QByteArray(1000, 'c'));
        cut.announcedLength = 2000;
        QTest::newRow("cut short") << cut << O::Transport << qint64(-1);
        QTest::newRow("one byte past the cap") << R::text(QByteArray(kCap + 1, 'b')) << O::TooLarge << qint64(-1);
        R endless = R::text("{\"tag_name\":");
        endless.repeatTo = R::kEndless;
        QTest::newRow("endless") << endless << O::TooLarge << qint64(-1);
        // The cap wins over the status: this would be HttpError if the body ended.
        R endlessError = endless;
        endlessError.status = 500;
        QTest::newRow("endless error page") << endlessError << O::TooLarge << qint64(-1);
    }
    void outcomes()
    {
        QFETCH(LoopbackHttpServer::Response, response);
        QFETCH(qint64, bodyRead);
        m_server.route("GET", "/answer", response);
        QNetworkAccessManager nam;
        // Declared after the manager, so it is destroyed first. The manager is the reply's parent
        // and would otherwise delete it before the scoped pointer does.
        QScopedPointer<QNetworkReply> reply(nam.get(QNetworkRequest(m_server.url(QStringLiteral("/answer")))));
        BoundedReply::collect(reply.data(), kCap);
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        // QTEST fetches the expected value from the "outcome" column itself, which is why that
        // column has no QFETCH above.
        QTEST(BoundedReply::outcome(reply.data()), "outcome");
        if (bodyRead >= 0)
            QCOMPARE(BoundedReply::body(reply.data()).size(), bodyRead);
    }

    void noServer()
    {
        QNetworkAccessManager nam;
        // Nothing is expected to listen on this port. A refused connection still ends in
        // finished(), with the same outcome as a body cut short.
        QScopedPointer<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:1/")))));
        BoundedReply::collect(reply.data(), kCap);
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(BoundedReply::outcome(reply.data()), BoundedReply::Outcome::Transport);
    }
};

QTEST_GUILESS_MAIN(TstBoundedReply)
#include "tst_bounded_reply.moc"

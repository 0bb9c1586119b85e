/*
 * Drives the account store against a local HTTP server and checks the status it reports, the
 * features it keeps, the token it stores and the requests it really sends. The server, the address
 * in the environment and the stored token outlive a single test, so init() resets them before each
 * one. A test sets a route, loads the stored token, saves or verifies, and then lets the event
 * loop run until the status changes. Where nothing may happen, it waits for a fixed time and looks
 * again.
 */
#include "AITestSupport.h"
#include "ai/AccountStore.h"
#include "ai/AccountVerifyResponse.h"
#include "ai/KeyStore.h"
#include "common/Preferences.h"
#include "support/LoopbackHttpServer.h"

#include <QSignalSpy>
#include <QTest>

using Response = LoopbackHttpServer::Response;
// Lets a reply be a column of the test table, which stores its cells as QVariant. It has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Response)

namespace {
const QByteArray kVerifyPath = "/api/v1/auth/verify";
}

class TstAccountStore : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;

    // Short delays keep the tests quick, but their order matters: the 800 ms limit must stay above
    // the 600 ms late replies used below and under the 2000 ms of the slow row.
    static AccountStore::Timing timing()
    {
        AccountStore::Timing t;
        t.debounceMs = 50;
        t.timeoutMs = 800;
        return t;
    }

private Q_SLOTS:
    void init()
    {
        m_server.clearRoutes();
        m_server.clearRequests();
        // Set again for each test, because withoutServer() changes it.
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toUtf8());
        // Without a leftover token, loadStoredToken() starts no check of its own that would upset
        // the request counts. Removing a token that is not there must also report Ok.
        QCOMPARE(KeyStore::remove(QStringLiteral("account.token")), KeyStore::Status::Ok);
    }

    void replies_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("expected"); // connected:<plan>:<expiry or ->, or the invalid message
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QString>("tier");

        QTest::newRow("valid only") << Response::json("{\"valid\":true}") << "connected:base:-" << QStringList()
                                    << "Базовый";
        QTest::newRow("paid plan") << Response::json("{\"valid\":true,\"subscription\":\"echo\",\"features\":[\"a\","
                                                     "\"b\"],\"expires_at\":\"2030-01-02T03:04:05Z\"}")
                                   << "connected:echo:2030-01-02T03:04:05Z" << QStringList({ "a", "b" }) << "Бримвел+";
        // Expiry times are compared in UTC: 03:04:05 at +03:00 is 00:04:05Z.
        QTest::newRow("zone offset") << Response::json("{\"valid\":true,\"expires_at\":\"2030-01-02T03:04:05+03:00\"}")
                                     << "connected:base:2030-01-02T00:04:05Z" << QStringList() << "Базовый";
        // An expiry in a form the store does not accept is dropped, but the token still counts as
        // valid. The next row expects the same for a time without a zone.
        QTest::newRow("fractional seconds")
            << Response::json("{\"valid\":true,\"expires_at\":\"2030-01-02T03:04:05.5Z\"}") << "connected:base:-"
            << QStringList() << "Базовый";
        QTest::newRow("no zone") << Response::json("{\"valid\":true,\"expires_at\":\"2030-01-02T03:04:05\"}")
                                 << "connected:base:-" << QStringList() << "Базовый";
        QTest::newRow("nulls are absent") << Response::json("{\"valid\":true,\"subscription\":null,\"features\":null}")
                                          << "connected:base:-" << QStringList() << "Базовый";
        QTest::newRow("rejected") << Response::json("{\"valid\":false}") << "Токен отклонён сервером" << QStringList()
                                  << "Базовый";
        // The body is read in spite of the error code, and the server's own reason takes the place
        // of the general message.
        QTest::newRow("rejected with reason, 401")
            << Response::json("{\"valid\":false,\"error\":\"истёк\"}", 401) << "истёк" << QStringList() << "Базовый";
        // A wrong type makes the whole reply unreadable, which is a different message from a
        // rejected token. One bad entry in the feature list does the same in the next row.
        QTest::newRow("valid not boolean") << Response::json("{\"valid\":\"yes\"}")
                                           << "Не удалось разобрать ответ сервера" << QStringList() << "Базовый";
        QTest::newRow("feature not a text") << Response::json("{\"valid\":true,\"features\":[1]}")
                                            << "Не удалось разобрать ответ сервера" << QStringList() << "Базовый";
        QTest::newRow("html error page") << Response::text("<html>oops</html>", 500)
                                         << "Не удалось разобрать ответ сервера" << QStringList() << "Базовый";
        // An empty body has its own message and is not reported as unreadable.
        QTest::newRow("empty body") << Response::text("") << "Пустой ответ сервера" << QStringList() << "Базовый";
        Response slow = Response::json("{\"valid\":true}");
        slow.delayMs = 2000;
        QTest::newRow("slow") << slow << "Сетевая ошибка: Превышено время ожидания ответа" << QStringList()
                              << "Базовый";
        // Two MiB of spaces are not JSON, and 16 KiB at a time they make 128 chunks. The expected
        // message is the one for an unreadable reply, not the one for a timeout.
        Response endless = Response::json(QByteArray(2 * 1024 * 1024, ' '));
        endless.chunkSize = 16 * 1024;
        endless.chunkDelayMs = 1;
        QTest::newRow("endless") << endless << "Не удалось разобрать ответ сервера" << QStringList() << "Базовый";
    }

    void replies()
    {
        QFETCH(Response, response);
        QFETCH(QString, expected);
        QFETCH(QStringList, features);
        QFETCH(QString, tier);
        m_server.route("POST", kVerifyPath, response);
        AccountStore store(timing());
        store.loadStoredToken();
        store.save(QStringLiteral("tok-1"));
        // The status changes within save() itself, before the event loop has run and before
        // anything is sent.
        QCOMPARE(store.status(), AccountStatus::verifying());
        // The limit of 5 s is well above the longest regular wait, 50 ms of delay plus the 800 ms
        // timeout.
        QTRY_VERIFY_WITH_TIMEOUT(store.status().kind() != AccountStatus::Kind::Verifying, 5000);

        const AccountStatus s = store.status();
        // Flattens the outcome to one text to match the table: a connected status gives its plan
        // and expiry, or a dash when there is none, and anything else gives its message.
        const QString actual = s.kind() == AccountStatus::Kind::Connected ? QStringLiteral("connected:")
                + s.subscription() + u':' + (s.expiresAt() ? s.expiresAt()->toString(Qt::ISODate) : QStringLiteral("-"))
                                                                          : s.message();
        QCOMPARE(actual, expected);
        QCOMPARE(store.features(), features);
        QCOMPARE(store.tierName(), tier);

        // value(0) yields an empty request if none came, so the comparisons below fail with a
        // message instead of the test crashing.
        const auto request = m_server.requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kVerifyPath);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-1"));
        // The token travels in the header alone, so the request has neither a body nor a content
        // type.
        QVERIFY(!request.headers.contains("content-type"));
        QVERIFY(request.body.isEmpty());
    }

    void networkFailureKeepsFeatures()
    {
        m_server.route("POST", kVerifyPath, Response::json("{\"valid\":true,\"features\":[\"x\"]}"));
        AccountStore store(timing());
        store.loadStoredToken();
        store.save(QStringLiteral("tok"));
        // The features must be in place first, or their survival below would prove nothing.
        QTRY_COMPARE(store.status(), AccountStatus::connected(QStringLiteral("base"), std::nullopt));
        Response cut = Response::json("{\"valid\":false}");
        // The connection breaks after three bytes, so the refusal in the body never arrives whole
        // and must count as a network error, not as a rejected token.
        cut.dropAfterBytes = 3;
        m_server.route("POST", kVerifyPath, cut);
        store.verify();
        QTRY_COMPARE(store.status().kind(), AccountStatus::Kind::Invalid);
        // Only the start is compared, since the rest of the text describes the particular network
        // error.
        QVERIFY2(store.status().message().startsWith(QStringLiteral("Сетевая ошибка: ")),
            qPrintable(store.status().message()));
        QCOMPARE(store.features(), QStringList({ "x" }));
    }

    void checksAreDebounced()
    {
        m_server.route("POST", kVerifyPath, Response::json("{\"valid\":true}"));
        AccountStore store; // the product's own delay of 0.5 s
        store.loadStoredToken();
        store.save(QStringLiteral("tok"));
        store.verify();
        QTest::qWait(200); // a second check well inside the delay restarts it
        store.verify();
        // Three calls have been made by now. The last, at about 200 ms, puts the sending off to
        // about 700 ms, so nothing may have gone out yet and one request must follow for all
        // three.
        QCOMPARE(m_server.requestCount(), 0);
        QTRY_COMPARE(store.status().kind(), AccountStatus::Kind::Connected);
        QCOMPARE(m_server.requestCount(), 1);
    }

    void supersededChecksChangeNothing()
    {
        // The first check hangs; a later one, or a sign-out, must not be overwritten by its reply.
        Response late = Response::json("{\"valid\":true,\"subscription\":\"echo\"}");
        late.delayMs = 600;
        m_server.route("POST", kVerifyPath, late);
        AccountStore store(timing());
        store.loadStoredToken();
        store.save(QStringLiteral("first"));
        // The first request must have reached the server; otherwise the second save would merely
        // restart the delay and no late reply would exist.
        QVERIFY(m_server.waitForRequests(1));
        m_server.route("POST", kVerifyPath, Response::json("{\"valid\":false,\"error\":\"нет\"}"));
        store.save(QStringLiteral("second"));
        QCOMPARE(store.status(), AccountStatus::verifying());
        // The second reply has no delay, so it arrives while the first is still held back.
        QTRY_COMPARE(store.status(), AccountStatus::invalid(QStringLiteral("нет")));
        // Past the late reply, which must change nothing: only a while of silence can show that.
        QTest::qWait(700);
        QCOMPARE(store.status(), AccountStatus::invalid(QStringLiteral("нет")));

        m_server.route("POST", kVerifyPath, late);
        store.verify();
        // The third request in all: two from the saves above and this one. Signing out has to
        // happen while its reply is pending.
        QVERIFY(m_server.waitForRequests(3));
        store.signOut();
        QCOMPARE(store.status(), AccountStatus::notConnected());
        QTest::qWait(700); // past the late reply again
        QCOMPARE(store.status(), AccountStatus::notConnected());
        QCOMPARE(store.token(), QString());
        // Signing out removes the token from the key store too, so the next start does not bring
        // it back.
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), std::nullopt);

        // A blank token while a check is pending: nothing is sent at all.
        store.save(QStringLiteral("third"));
        // Trimming leaves nothing of this token, so it acts like a sign-out. The event loop does
        // not run between the two saves, so the check for the third token is still waiting and is
        // cancelled unsent; the count below stays at 3.
        store.save(QStringLiteral(" \n "));
        QCOMPARE(store.status(), AccountStatus::notConnected());
        QTest::qWait(700); // past the late reply again
        QCOMPARE(store.status(), AccountStatus::notConnected());
        QCOMPARE(m_server.requestCount(), 3);
    }

    void tokenIsTrimmedAndKept()
    {
        m_server.route("POST", kVerifyPath, Response::json("{\"valid\":true}"));
        {
            // The inner block destroys the first store, so the second can only know the token from
            // the key store.
            AccountStore store(timing());
            store.loadStoredToken();
            QCOMPARE(store.status(), AccountStatus::notConnected());
            store.save(QStringLiteral("  tok-9 \n"));
            QCOMPARE(store.token(), QStringLiteral("tok-9"));
            // The token is stored at once, before the server has confirmed it.
            QCOMPARE(KeyStore::get(QStringLiteral("account.token")), QStringLiteral("tok-9"));
            QTRY_COMPARE(store.status().kind(), AccountStatus::Kind::Connected);
        }
        // The next start checks the stored token by itself.
        AccountStore restarted(timing());
        restarted.loadStoredToken();
        QCOMPARE(restarted.token(), QStringLiteral("tok-9"));
        QCOMPARE(restarted.status(), AccountStatus::verifying());
        QTRY_COMPARE(restarted.status().kind(), AccountStatus::Kind::Connected);
        // Index 1 is the request of the second store; index 0 belongs to the first.
        QCOMPARE(m_server.requests().value(1).header("Authorization"), QByteArray("Bearer tok-9"));
    }

    void tokenFromAnOldPreference()
    {
        m_server.route("POST", kVerifyPath, Response::json("{\"valid\":true}"));
        // Written before loading, as loading is what moves a token from the preferences to the key
        // store. The checks below want it gone from the old place and present in the new one.
        Preferences::shared().setValue(QStringLiteral("keystore.account.token"), QStringLiteral("legacy"));
        AccountStore store(timing());
        store.loadStoredToken();
        QCOMPARE(store.token(), QStringLiteral("legacy"));
        QVERIFY(!Preferences::shared().contains(QStringLiteral("keystore.account.token")));
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), QStringLiteral("legacy"));
        QTRY_COMPARE(store.status().kind(), AccountStatus::Kind::Connected);
    }

    void tokenNeverFollowsRedirectToAnotherOrigin()
    {
        LoopbackHttpServer other;
        // This server would accept any request, so a followed redirect would show up as a
        // connected account as well as in its request count.
        other.route("*", "*", Response::json("{\"valid\":true}"));
        // A 307 asks the client to repeat the same POST at the new address, which would carry the
        // token along. The other server listens on another port and is therefore another origin.
        Response redirect = Response::text("", 307);
        redirect.header("Location", other.url(QString::fromLatin1(kVerifyPath)).toEncoded());
        m_server.route("POST", kVerifyPath, redirect);
        AccountStore store(timing());
        store.loadStoredToken();
        store.save(QStringLiteral("tok"));
        // The redirect is treated as the final answer, and its body is empty.
        QTRY_COMPARE(store.status(), AccountStatus::invalid(QStringLiteral("Пустой ответ сервера")));
        QCOMPARE(other.requestCount(), 0);
    }

    void withoutServer()
    {
        qputenv("BRIMVEL_SERVER_URL", "");
        QCOMPARE(AccountStore::loginURL(), QUrl());
        AccountStore store(timing());
        store.loadStoredToken();
        store.save(QStringLiteral("tok"));
        QTRY_COMPARE(store.status(), AccountStatus::invalid(QStringLiteral("Сервер Бримвела не настроен")));
        QCOMPARE(m_server.requestCount(), 0);

        // The space makes the host invalid. The same store reports a new error after the change,
        // so the address is read for each check and not kept from its creation.
        qputenv("BRIMVEL_SERVER_URL", "http://exa mple");
        store.verify();
        QTRY_COMPARE(store.status(), AccountStatus::invalid(QStringLiteral("Некорректный адрес сервера")));
        qputenv("BRIMVEL_SERVER_URL", "https://brimvel.test/");
        // The slash at the end of the base address must not be doubled in the login address.
        QCOMPARE(AccountStore::loginURL(), QUrl(QStringLiteral("https://brimvel.test/login/")));
    }

    void replyRoundTrip()
    {
        AccountVerifyResponse r;
        r.valid = true;
        r.subscription = QStringLiteral("echo");
        r.features = QStringList({ "a" });
        // Fields that are not set are left out of the JSON rather than written as null; here there
        // is no expiry and no error. The exact text also fixes the order of the keys.
        QCOMPARE(r.toJson(), QByteArray("{\"valid\":true,\"subscription\":\"echo\",\"features\":[\"a\"]}"));
        QCOMPARE(AccountVerifyResponse::fromJson(r.toJson()), r);
    }
};

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(TstAccountStore)
#include "tst_account_store.moc"

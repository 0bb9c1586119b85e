/*
 * Exercises an HTTP client for chat models against a local server: the bytes it sends, the answers
 * and errors it makes of replies, its limits on time and size, and its handling of redirects. The
 * data functions supply canned replies; the matching test installs one as a route, runs a request
 * and compares the value or the error's text. Results arrive through callbacks, so the tests wait
 * for them, except where a failure must come at once. One server and one service live for the
 * whole run, and init() clears the server's routes and recorded requests, so request indexes count
 * from zero in each test or row.
 */
#include "AITestSupport.h"
#include "ai/AIService.h"
#include "common/AppLogger.h"
#include "support/LoopbackHttpServer.h"

#include <QTest>

using Response = LoopbackHttpServer::Response;

namespace {

// The sizes of these limits relate to the rows of chatReplies_data(): the 2000 ms delay of "slow"
// passes chatTimeoutMs but not totalTimeoutMs, while "trickle" stays within the first and passes
// the second. Keep that order when changing a number.
AIService::Limits shortLimits()
{
    AIService::Limits l;
    l.chatTimeoutMs = 700;
    l.listTimeoutMs = 700;
    // Bounds the whole request however steadily bytes arrive. waitUntil() in chat() has to wait
    // longer than this, or the "trickle" row would end as notConfigured() and not as a time-out.
    l.totalTimeoutMs = 2500;
    // 65,536 bytes. The error text of 20,000 characters below fits and is parsed, while the bodies
    // of 4 MiB and 20 MiB go past it.
    l.maxReplyBytes = 64 * 1024;
    return l;
}

// The quotes, the line break and the Cyrillic letters end up in the JSON that chatRequestBytes()
// compares byte for byte. Editing a text means editing that body too, and perhaps the logged token
// estimate.
const QList<AIChatMessage> kMessages {
    { QStringLiteral("system"), QStringLiteral("Будь краток") },
    { QStringLiteral("user"), QStringLiteral("Текст \"в кавычках\"\nи строка") },
};

} // namespace

// Lets a whole Response be stored in a QVariant and so serve as a column of test data. The macro
// has to stand at global scope, outside the anonymous namespace above.
Q_DECLARE_METATYPE(Response)
Q_DECLARE_METATYPE(AIError::Kind)

class TstAIService : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    // Declared after m_server and therefore destroyed before it, so the server outlives its
    // client. What a test sets on the service, such as the device ID source, stays set for the
    // tests after it.
    AIService m_service { shortLimits() };

    // Describes a provider reached directly: with the last field false the model name is sent and
    // the device headers are not. The default null key produces a request without Authorization.
    AIProviderConfig config(const QString& key = QString()) const
    {
        return AIProviderConfig { m_server.baseUrl() + QStringLiteral("/v1"), key, QStringLiteral("m-1"), false };
    }

    // Turns the callback into a return value: the lambda stores the result and waitUntil() waits
    // until it is there. If nothing arrives in time the caller gets notConfigured(), which then
    // fails its comparison.
    AIResult<QString> chat(const AIProviderConfig& cfg)
    {
        std::optional<AIResult<QString>> result;
        m_service.chat(kMessages, cfg, [&](const AIResult<QString>& r) { result = r; });
        if (!waitUntil([&] { return result.has_value(); }))
            return AIError::notConfigured(); // never produced by the client: marks "no completion"
        return *result;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a route or
    // request from one row cannot answer or be counted in the next.
    void init()
    {
        m_server.clearRoutes();
        m_server.clearRequests();
        // Puts back the address that unusableAddressFailsAtOnce() overwrites; an environment
        // variable belongs to the process and outlives the test that set it.
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toUtf8());
    }

    void chatRequestBytes()
    {
        m_server.route("POST", "/v1/chat/completions",
            Response::json("{\"choices\":[{\"message\":{\"content\":\" Ответ \\n\"}}]}"));
        // The key begins with a blank, and the header below has two blanks after "Bearer": the key
        // is sent exactly as given, without trimming. The answer keeps its outer blanks and line
        // break as well.
        const auto result = chat(config(QStringLiteral(" key 1")));
        QVERIFY(result.isSuccess());
        QCOMPARE(result.value(), QStringLiteral(" Ответ \n"));

        const auto request = m_server.requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer  key 1"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Compares raw bytes, so the order of the keys and the plain UTF-8 letters count.
        // QJsonObject sorts its keys and would put "messages" before "model", so a body built from
        // it would fail here.
        QCOMPARE(request.body,
            QByteArray(
                "{\"model\":\"m-1\",\"messages\":[{\"role\":\"system\",\"content\":\"Будь краток\"},"
                "{\"role\":\"user\",\"content\":\"Текст \\\"в кавычках\\\"\\nи строка\"}],\"temperature\":0.3}"));
        // The recorded header names are in lower case, hence toLower(). These three belong to the
        // proxy case only and must not reach a provider addressed directly.
        for (const char* header : { "X-Device-ID", "X-App-Version", "X-OS-Version" })
            QVERIFY2(!request.headers.contains(QByteArray(header).toLower()), header);

        // The prompt's size is logged as a rough token count, never its text.
        const LogEntry entry = AppLogger::shared().entries().value(0);
        QCOMPARE(entry.message, QStringLiteral("Запрос к модели"));
        // Both details and the figure 9 depend on kMessages and config(); the key, which was part
        // of the request, does not appear in the entry.
        QCOMPARE(*entry.details, config().baseURL + QStringLiteral(" / m-1, токенов в промпте ~9"));
    }

    void requestsWithoutKeyOrWithProxy()
    {
        // The wildcard route answers both addresses used here, so one reply serves the direct
        // request and the proxied one.
        m_server.route("*", "*", Response::json("{\"choices\":[{\"message\":{\"content\":\"ok\"}}]}"));
        QVERIFY(chat(config()).isSuccess());
        QVERIFY(!m_server.requests().value(0).headers.contains("authorization"));

        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4"));
        // Supplies the value expected in X-Device-ID. It has to be set before the proxied request,
        // since that header is compared with it.
        m_service.setDeviceIDSource([] { return QStringLiteral("DEVICE-1"); });
        // The last field true selects the product's own service. Its model name is left out of the
        // body, the token still travels as a Bearer credential, and the three device headers are
        // added.
        AIProviderConfig proxy { m_server.baseUrl() + QStringLiteral("/api/v1"), QStringLiteral("tok"),
            QStringLiteral("ignored"), true };
        QVERIFY(chat(proxy).isSuccess());
        // Index 1, because the request without a key was recorded first at index 0.
        const auto request = m_server.requests().value(1);
        QCOMPARE(request.path, QByteArray("/api/v1/chat/completions"));
        QVERIFY(!request.body.contains("\"model\""));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.header("X-Device-ID"), QByteArray("DEVICE-1"));
        QCOMPARE(request.header("X-App-Version"), QByteArray("2.3.4"));
        QVERIFY(!request.header("X-OS-Version").isEmpty());
    }

    void endpointAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected"); // empty: not usable
        QTest::newRow("bare") << "http://h:8/v1"
                              << "http://h:8/v1/chat/completions";
        QTest::newRow("trailing slash") << "http://h:8/v1/"
                                        << "http://h:8/v1/chat/completions";
        QTest::newRow("blanks and slashes") << "  http://h:8/v1// "
                                            << "http://h:8/v1/chat/completions";
        // The path is appended without looking at what the base already ends with, so a complete
        // address pasted as the base yields the path twice.
        QTest::newRow("path given twice") << "https://h/v1/chat/completions"
                                          << "https://h/v1/chat/completions/chat/completions";
        // Only blanks are trimmed. The tab stays in front of the scheme, and the address is
        // refused.
        QTest::newRow("tab is not trimmed") << "\thttp://h/v1"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no scheme") << "h/v1"
                                   << "";
        QTest::newRow("other scheme") << "ftp://h/v1"
                                      << "";
        QTest::newRow("garbage") << "http://exa mple.com/v1"
                                 << "";
    }

    void endpointAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const auto url = AIService::endpoint(base, QStringLiteral("chat/completions"));
        // An unusable base gives an empty optional. A null QString compares equal to an empty one,
        // so it matches the rows whose expected text is empty.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    void unusableAddressFailsAtOnce()
    {
        AIProviderConfig bad { QStringLiteral("not an address"), QStringLiteral("k"), QStringLiteral("m"), false };
        std::optional<AIError> chatError, testError;
        std::optional<AIResult<QStringList>> models;
        // There is no wait after these three calls. The comparisons below pass only if each
        // callback runs inside its call, so moving the failure to a later turn of the event loop
        // would break them.
        m_service.chat(kMessages, bad, [&](const AIResult<QString>& r) { chatError = r.error(); });
        m_service.listModels(bad, [&](const AIResult<QStringList>& r) { models = r; });
        m_service.test(bad, [&](const std::optional<AIError>& e) { testError = e; });
        // Called before the operations returned.
        QCOMPARE(chatError, AIError::invalidURL());
        QCOMPARE(models->error(), AIError::invalidURL());
        QCOMPARE(testError, AIError::invalidURL());
        QCOMPARE(chatError->errorDescription(), QStringLiteral("Некорректный baseURL"));

        // The product's service without a configured server: nothing goes anywhere.
        qputenv("BRIMVEL_SERVER_URL", "");
        // The base address still points at the running server and the token is set, so noServer()
        // here follows from the environment variable and not from a bad address.
        AIProviderConfig proxy { m_server.baseUrl() + QStringLiteral("/api/v1"), QStringLiteral("tok"), {}, true };
        m_service.chat(kMessages, proxy, [&](const AIResult<QString>& r) { chatError = r.error(); });
        m_service.test(proxy, [&](const std::optional<AIError>& e) { testError = e; });
        QCOMPARE(chatError, AIError::noServer());
        QCOMPARE(testError, AIError::noServer());
        QCOMPARE(chatError->errorDescription(), QStringLiteral("Сервер Бримвела не настроен"));
        QTest::qWait(50); // no request may follow, and none can announce its absence
        QCOMPARE(m_server.requestCount(), 0);
    }

    void chatReplies_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("expected"); // the answer, or the error's description

        QTest::newRow("answer") << Response::json("{\"choices\":[{\"message\":{\"content\":\"Да\"}}]}") << "Да";
        QTest::newRow("empty content") << Response::json("{\"choices\":[{\"message\":{\"content\":\"\"}}]}")
                                       << "Модель вернула пустой ответ";
        QTest::newRow("no choices") << Response::json("{\"choices\":[]}") << "Модель вернула пустой ответ";
        QTest::newRow("content of another type")
            << Response::json("{\"choices\":[{\"message\":{\"content\":5}}]}") << "Модель вернула пустой ответ";
        QTest::newRow("not JSON") << Response::text("hello") << "Не удалось разобрать ответ: не JSON";
        // Valid JSON, but the reply must be an object at the top; an array is reported with the
        // same words as text that does not parse.
        QTest::newRow("array at the top") << Response::json("[1]") << "Не удалось разобрать ответ: не JSON";
        QTest::newRow("error object") << Response::json("{\"error\":{\"message\":\"bad key\"}}", 401)
                                      << "Ошибка сервера 401: bad key";
        QTest::newRow("error string") << Response::json("{\"error\":\"boom\"}", 500) << "Ошибка сервера 500: boom";
        // The message is a number and not a string, so the text falls back to "HTTP" and the
        // status code.
        QTest::newRow("error without text")
            << Response::json("{\"error\":{\"message\":7}}", 429) << "Ошибка сервера 429: HTTP 429";
        QTest::newRow("html page") << Response::text("<html>nope</html>", 404) << "Ошибка сервера 404: HTTP 404";
        // With no body at all the chat reports an empty answer, and the status 503 does not appear
        // in the text.
        QTest::newRow("error status without body") << Response::text("", 503) << "Модель вернула пустой ответ";
        // A proxy's refusal is the server's answer, not a broken connection.
        QTest::newRow("proxy authentication")
            << Response::json("{\"error\":\"sign in\"}", 407) << "Ошибка сервера 407: sign in";
        // A hostile error text: a NUL, a right-to-left override, line breaks and 20,000 characters. What is
        // shown is one line of at most 300 characters that reads as it was written.
        const QString tail(20000, u'x');
        const QByteArray hostile
            = "{\"error\":{\"message\":\"Ключ\\u0000 неверен\u202e\\r\\n\\tснова\\u2066" + tail.toUtf8() + "\"}}";
        // The NUL and the two direction marks vanish, and the run of CR, LF and tab becomes one
        // blank. That leaves 18 characters, followed by 282 of the tail to make 300; the ellipsis
        // is added after the cut, as character 301.
        const QString shown = QString(QStringLiteral("Ключ неверен снова") + tail).left(300) + QChar(0x2026);
        QTest::newRow("hostile error text")
            << Response::json(hostile, 500) << QString(QStringLiteral("Ошибка сервера 500: ") + shown);
        // An error body far past the cap keeps its status.
        Response hugeError = Response::text("x", 500);
        hugeError.repeatTo = 20 * 1024 * 1024;
        QTest::newRow("huge error body") << hugeError << "Ошибка сервера 500: ответ слишком велик";

        Response cut = Response::json("{\"choices\":[{\"message\":{\"content\":\"long answer\"}}]}");
        // The connection ends after 10 bytes, in the middle of the JSON. The reason given comes
        // from the network layer, so the row fixes only the prefix and leaves the rest to the "*".
        cut.dropAfterBytes = 10;
        QTest::newRow("cut off") << cut << "Сетевая ошибка: *";

        Response slow = Response::json("{\"choices\":[{\"message\":{\"content\":\"late\"}}]}");
        // 2000 ms without a byte passes the 700 ms limit for a chat, but is still below the total
        // of 2500 ms.
        slow.delayMs = 2000;
        QTest::newRow("slow") << slow << "Сетевая ошибка: Превышено время ожидания ответа";

        Response endless = Response::json(QByteArray(4 * 1024 * 1024, 'x'));
        // 4 MiB in pieces of 16 KiB makes 256 pieces; four of them reach the 64 KiB cap. The body
        // is not JSON either, so the expected text also shows that the size is judged before
        // parsing.
        endless.chunkSize = 16 * 1024;
        endless.chunkDelayMs = 1;
        QTest::newRow("endless") << endless << "Не удалось разобрать ответ: ответ слишком велик";

        // Each piece comes before the idle time-out, but the whole takes longer than any request may.
        Response trickle = Response::json(QByteArray(64, ' '));
        // 64 pieces at 100 ms apart need about 6.4 s. Each gap is far below 700 ms, so only the
        // total of 2500 ms can end the request.
        trickle.chunkSize = 1;
        trickle.chunkDelayMs = 100;
        QTest::newRow("trickle") << trickle << "Сетевая ошибка: Превышено время ожидания ответа";
    }

    void chatReplies()
    {
        QFETCH(Response, response);
        QFETCH(QString, expected);
        m_server.route("POST", "/v1/chat/completions", response);
        const auto result = chat(config(QStringLiteral("k")));
        // One column serves both outcomes: the answer itself on success, the error's description
        // otherwise.
        const QString actual = result.isSuccess() ? result.value() : result.error().errorDescription();
        // A final "*" means that the rest is free text. The size check demands at least two
        // characters after the prefix, so an error without a reason fails.
        if (expected.endsWith(u'*'))
            QVERIFY2(actual.startsWith(expected.chopped(1)) && actual.size() > expected.size(), qPrintable(actual));
        else
            QCOMPARE(actual, expected);
    }

    void refusedConnection()
    {
        AIProviderConfig cfg { QStringLiteral("http://127.0.0.1:%1/v1").arg(closedPort()), {}, QStringLiteral("m"),
            false };
        const auto result = chat(cfg);
        // The wording of a refused connection is left open; only the kind and the presence of some
        // text are fixed.
        QCOMPARE(result.error().kind(), AIError::Kind::Network);
        QVERIFY(!result.error().message().isEmpty());
    }

    void keyNeverFollowsRedirectToAnotherOrigin()
    {
        // A second server listens on another port, which makes it another origin although the host
        // is the same.
        LoopbackHttpServer other;
        // The body holds both "choices" and "data", so it would satisfy a chat as well as a model
        // list. Any method is answered, because a client may turn a POST into a GET on a 302.
        other.route("*", "*", Response::json("{\"choices\":[{\"message\":{\"content\":\"elsewhere\"}}],\"data\":[]}"));
        Response redirect = Response::text("moved", 302);
        redirect.header("Location", other.url(QStringLiteral("/v1/chat/completions")).toEncoded());
        m_server.route("*", "*", redirect);

        const auto withKey = chat(config(QStringLiteral("secret")));
        QCOMPARE(withKey.error().kind(), AIError::Kind::Http);
        QCOMPARE(withKey.error().status(), 302);
        // An empty optional means success here, so it cannot also mean "not called yet".
        // notConfigured() marks that state, and the wait below ends as soon as it is replaced by
        // success or by another error.
        std::optional<AIError> tested = AIError::notConfigured();
        m_service.test(config(QStringLiteral("secret")), [&](const std::optional<AIError>& e) { tested = e; });
        QVERIFY(waitUntil([&] { return !tested || tested->kind() != AIError::Kind::NotConfigured; }));
        QCOMPARE(tested->status(), 302);
        // The decisive check: neither the chat nor the connection test, both with a key, sent
        // anything to the other origin.
        QCOMPARE(other.requestCount(), 0);

        // Without a credential the redirect is an ordinary one.
        const auto withoutKey = chat(config());
        QVERIFY(withoutKey.isSuccess());
        QCOMPARE(withoutKey.value(), QStringLiteral("elsewhere"));
        QCOMPARE(other.requestCount(), 1);
    }

    // A same-origin 307 or 308 keeps the method and the body: the request is sent again to the new place and
    // answered there, every time, also when the server closes the connection after the redirect.
    void sameOriginRedirectOfAChat_data()
    {
        QTest::addColumn<Response>("redirect");
        QTest::newRow("relative") << Response::redirect("/v2/chat/completions", 307);
        QTest::newRow("absolute") << Response::redirect(
            m_server.url(QStringLiteral("/v2/chat/completions")).toEncoded(), 307);
        Response withBody = Response::redirect("/v2/chat/completions", 307);
        // The redirect's own body of 5000 bytes must not be taken for the answer or disturb the
        // request that follows.
        withBody.body = QByteArray(5000, 'm');
        QTest::newRow("with a body") << withBody;
        Response closes = Response::redirect("/v2/chat/completions", 307);
        // The server hangs up before any body byte, so the repeated request cannot rely on the old
        // connection.
        closes.dropAfterBytes = 0;
        QTest::newRow("connection closed after it") << closes;
        QTest::newRow("308") << Response::redirect("/v2/chat/completions", 308);
    }
    void sameOriginRedirectOfAChat()
    {
        QFETCH(Response, redirect);
        m_server.route("POST", "/v1/chat/completions", redirect);
        m_server.route(
            "POST", "/v2/chat/completions", Response::json("{\"choices\":[{\"message\":{\"content\":\"moved\"}}]}"));
        // Whether a closed connection gets in the way depends on timing, so each kind of redirect
        // is run 40 times and the failing run is named.
        for (int i = 0; i < 40; ++i) {
            const auto result = chat(config(QStringLiteral("secret")));
            const QString outcome = result.isSuccess() ? result.value() : result.error().errorDescription();
            QVERIFY2(result.isSuccess(), qPrintable(QStringLiteral("run %1: %2").arg(i).arg(outcome)));
            QCOMPARE(result.value(), QStringLiteral("moved"));
        }
        const QList<LoopbackHttpServer::Request> requests = m_server.requests();
        // 40 chats with two requests each. A smaller number would mean that a redirect was
        // remembered, which HTTP permits for 308; a larger one that something was sent twice.
        QCOMPARE(requests.size(), 80);
        for (const auto& r : requests) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer secret"));
            QCOMPARE(r.body, requests.first().body);
        }
    }

    void modelLists_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("expected"); // names joined by "|", or the error's description
        // The ids keep the server's order, and an object without "id" is skipped without spoiling
        // the rest.
        QTest::newRow("data ids in order")
            << Response::json("{\"data\":[{\"id\":\"b\"},{\"id\":\"a\"},{\"object\":\"x\"}]}") << "b|a";
        QTest::newRow("models names") << Response::json("{\"models\":[{\"name\":\"gemma3:1b\"}]}") << "gemma3:1b";
        QTest::newRow("empty data, models") << Response::json("{\"data\":[],\"models\":[{\"name\":\"m\"}]}") << "m";
        // One element that is not an object rejects the whole "data" list, unlike a missing id,
        // and "models" is used in its place.
        QTest::newRow("data not all objects")
            << Response::json("{\"data\":[{\"id\":\"a\"},1],\"models\":[{\"name\":\"n\"}]}") << "n";
        QTest::newRow("nothing known") << Response::json("{\"data\":[]}") << "";
        QTest::newRow("not JSON") << Response::text("<html>") << "Не удалось разобрать ответ: не JSON";
        // A model list reports only the status: the text "no" is not shown, while a chat does show
        // such an error string.
        QTest::newRow("error status") << Response::json("{\"error\":\"no\"}", 500) << "Ошибка сервера 500: HTTP 500";
    }

    void modelLists()
    {
        QFETCH(Response, response);
        QFETCH(QString, expected);
        m_server.route("GET", "/v1/models", response);
        std::optional<AIResult<QStringList>> result;
        m_service.listModels(config(), [&](const AIResult<QStringList>& r) { result = r; });
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        // An empty list is a success and joins to an empty string, which is what the "nothing
        // known" row expects.
        QCOMPARE(result->isSuccess() ? result->value().join(u'|') : result->error().errorDescription(), expected);
        QCOMPARE(m_server.requests().value(0).method, QByteArray("GET"));
    }

    void connectionTest_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("expected"); // empty: success
        // The status alone decides on success; the body is not JSON and that does no harm.
        QTest::newRow("any 2xx") << Response::text("not json at all", 204) << "";
        QTest::newRow("empty 200") << Response::text("") << "";
        QTest::newRow("rejected") << Response::json("{\"error\":{\"message\":\"Invalid API key\"}}", 401)
                                  << "Ошибка сервера 401: Invalid API key";
        QTest::newRow("html 404") << Response::text("<h1>404</h1>", 404) << "Ошибка сервера 404: HTTP 404";
    }

    void connectionTest()
    {
        QFETCH(Response, response);
        QFETCH(QString, expected);
        m_server.route("GET", "/v1/models", response);
        // The outer optional tells whether the callback has run, the inner one whether there was
        // an error. Assigning an empty inner value still fills the outer one, so success ends the
        // wait.
        std::optional<std::optional<AIError>> result;
        m_service.test(config(QStringLiteral("k")), [&](const std::optional<AIError>& e) { result = e; });
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QCOMPARE(*result ? (*result)->errorDescription() : QString(), expected);
        QCOMPARE(m_server.requests().value(0).header("Authorization"), QByteArray("Bearer k"));
    }
};

QTEST_GUILESS_MAIN(TstAIService)
#include "tst_ai_service.moc"

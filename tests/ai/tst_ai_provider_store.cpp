/*
 * Tests AIProviderStore, which holds the chosen AI provider, its address, model and key, and can
 * list models and test the connection. Settings go to the shared Preferences and the key to
 * KeyStore; both outlive a store, so a second store made in the same test stands for a restart. A
 * loopback HTTP server plays the provider. Its answers arrive through the event loop, so the tests
 * first check the state right after a call and then wait with QTRY_VERIFY.
 */
#include "AITestSupport.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/KeyStore.h"
#include "common/Preferences.h"
#include "support/LoopbackHttpServer.h"

#include <QSignalSpy>
#include <QTest>

using Response = LoopbackHttpServer::Response;

class TstAIProviderStore : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    AIService m_service { AIService::Limits() };
    Preferences& m_prefs = Preferences::shared();
    // What the store gets when it asks for the account token; the proxy provider sends this in
    // place of the user's own key.
    QString m_accountToken = QStringLiteral("account-token");

    // Reading the saved key is a separate step after construction, and the tests that expect a key
    // from an earlier store depend on it. The callback captures this, so a store must not outlive
    // the test object.
    std::unique_ptr<AIProviderStore> makeStore()
    {
        auto store = std::make_unique<AIProviderStore>(m_prefs, m_service, [this] { return m_accountToken; });
        store->loadStoredKey();
        return store;
    }

    // Keeps the id and default model of the "ollama" preset but points its address at the loopback
    // server, so the rules for that provider apply while requests stay within the test.
    AIProviderPreset localPreset() const
    {
        AIProviderPreset p = *AIProviderPresets::preset(QStringLiteral("ollama"));
        p.baseURL = m_server.baseUrl() + QStringLiteral("/v1");
        return p;
    }

private Q_SLOTS:
    // Preferences, key and environment variable carry over from one test to the next, so each of
    // them is reset here. Removing a key that was never stored has to report Ok as well, since
    // many tests leave none behind. The variable is set again each time because some tests empty
    // it.
    void init()
    {
        for (const char* key : { "ai.providerID", "ai.baseURL", "ai.model", "keystore.ai.apiKey" })
            m_prefs.remove(QString::fromLatin1(key));
        QCOMPARE(KeyStore::remove(QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
        m_server.clearRoutes();
        m_server.clearRequests();
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toUtf8());
    }

    void presetTable()
    {
        const auto all = AIProviderPresets::all();
        QStringList ids;
        for (const auto& p : all)
            ids << p.id;
        // The order matters as well as the contents: the checks below pick presets by position.
        QCOMPARE(ids, QStringList({ "openai", "groq", "deepseek", "ollama", "brimvel_proxy" }));
        QCOMPARE(all.at(4).baseURL, m_server.baseUrl() + QStringLiteral("/api/v1"));
        QVERIFY(all.at(4).isProxy && !all.at(4).needsKey && all.at(4).defaultModel.isEmpty());
        QCOMPARE(all.at(3).baseURL, QStringLiteral("http://localhost:11434/v1"));
        // Ids are compared with case.
        QCOMPARE(AIProviderPresets::preset(QStringLiteral("OpenAI")), std::nullopt);
        // The address of the proxy preset is built from the variable at each call. With an empty
        // server the whole address is empty, not just the path "/api/v1".
        qputenv("BRIMVEL_SERVER_URL", "");
        QCOMPARE(AIProviderPresets::preset(QStringLiteral("brimvel_proxy"))->baseURL, QString());
    }

    void firstStartAndRestart()
    {
        auto store = makeStore();
        QCOMPARE(store->providerID(), QStringLiteral("openai"));
        QCOMPARE(store->baseURL(), QStringLiteral("https://api.openai.com/v1"));
        QCOMPARE(store->model(), QStringLiteral("gpt-4o-mini"));
        QCOMPARE(store->apiKey(), QString());
        QVERIFY(!store->isConfigured());
        // Initial values are not written back.
        QVERIFY(!m_prefs.contains(QStringLiteral("ai.providerID")));

        store->setProviderID(QStringLiteral("someday"));
        store->setBaseURL(QStringLiteral("http://x/v1"));
        store->setModel(QString());
        store->setApiKey(QStringLiteral("sk-1"));
        // The first store is destroyed before the next one is made, so the values checked below
        // can only come from what was saved.
        store.reset();
        store = makeStore();
        // An unknown id stays as stored; a stored empty text counts as present.
        QCOMPARE(store->providerID(), QStringLiteral("someday"));
        QCOMPARE(store->baseURL(), QStringLiteral("http://x/v1"));
        // Had the empty model been treated as missing, the default "gpt-4o-mini" would come back
        // here.
        QCOMPARE(store->model(), QString());
        QCOMPARE(store->apiKey(), QStringLiteral("sk-1"));
    }

    // The proxy needs nothing filled in. Any other provider needs a base address and a model that
    // are not blank, and a key if its preset asks for one; an id without a preset is treated as
    // needing a key.
    void configured_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("expected");
        QTest::newRow("cloud without anything") << "brimvel_proxy"
                                                << ""
                                                << ""
                                                << "" << true;
        QTest::newRow("key needed, none") << "openai"
                                          << "https://a/v1"
                                          << "m"
                                          << "" << false;
        QTest::newRow("key needed, given") << "groq"
                                           << "https://a/v1"
                                           << "m"
                                           << "k" << true;
        // The key is not trimmed, unlike the model and the address, so three spaces pass as a key.
        QTest::newRow("blank key counts") << "openai"
                                          << "https://a/v1"
                                          << "m"
                                          << "   " << true;
        QTest::newRow("blank model") << "openai"
                                     << "https://a/v1"
                                     << " \t "
                                     << "k" << false;
        QTest::newRow("blank base") << "ollama"
                                    << "  "
                                    << "m"
                                    << "" << false;
        // Blank means spaces and tabs only; a line feed counts as content.
        QTest::newRow("line break is not blank") << "ollama"
                                                 << "\n"
                                                 << "m"
                                                 << "" << true;
        QTest::newRow("local without key") << "ollama"
                                           << "http://l/v1"
                                           << "m"
                                           << "" << true;
        QTest::newRow("unknown without key") << "x"
                                             << "http://l/v1"
                                             << "m"
                                             << "" << false;
        QTest::newRow("unknown with key") << "x"
                                          << "http://l/v1"
                                          << "m"
                                          << "k" << true;
    }

    void configured()
    {
        QFETCH(QString, provider);
        QFETCH(QString, base);
        QFETCH(QString, model);
        QFETCH(QString, key);
        QFETCH(bool, expected);
        // The fields are set one by one rather than through apply, so combinations that no preset
        // offers can be tried.
        auto store = makeStore();
        store->setProviderID(provider);
        store->setBaseURL(base);
        store->setModel(model);
        store->setApiKey(key);
        QCOMPARE(store->isConfigured(), expected);
    }

    void configForRequests()
    {
        auto store = makeStore();
        store->setApiKey(QStringLiteral("sk-own"));
        AIProviderConfig config = store->config();
        QCOMPARE(config.apiKey, QStringLiteral("sk-own"));
        QVERIFY(!config.isProxy);

        // Switching to the proxy changes which key config() hands out, but the user's own key
        // stays in the store, as the last check shows, and is there again after switching back.
        store->apply(*AIProviderPresets::preset(QStringLiteral("brimvel_proxy")));
        config = store->config();
        QCOMPARE(config.apiKey, m_accountToken);
        QVERIFY(config.isProxy);
        QCOMPARE(config.baseURL, m_server.baseUrl() + QStringLiteral("/api/v1"));
        QCOMPARE(config.model, QString());
        QCOMPARE(store->apiKey(), QStringLiteral("sk-own"));
    }

    void applyLocalFetchesModels()
    {
        m_server.route(
            "GET", "/v1/models", Response::json("{\"data\":[{\"id\":\"b\"},{\"id\":\"A\"},{\"id\":\"a\"}]}"));
        auto store = makeStore();
        // An empty address makes the test fail at once with a message, which gives apply an old
        // result to clear.
        store->setBaseURL(QString());
        store->testConnection();
        QVERIFY(!store->testResult().isNull());
        store->apply(localPreset());
        QCOMPARE(m_prefs.string(QStringLiteral("ai.providerID")), QStringLiteral("ollama"));
        QCOMPARE(m_prefs.string(QStringLiteral("ai.model")), QStringLiteral("gemma3:1b"));
        QCOMPARE(store->testResult(), QString());
        QVERIFY(!store->testOK());
        // apply starts loading the model list by itself, so the flag is already set before the
        // event loop has run.
        QVERIFY(store->isLoadingModels());
        QVERIFY(store->isConfigured());
        QTRY_VERIFY(!store->isLoadingModels());
        // The server sent b, A, a; the store sorts the names.
        QCOMPARE(store->installedModels(), QStringList({ "A", "a", "b" }));

        // A failed list is dropped silently.
        m_server.route("GET", "/v1/models", Response::text("down", 500));
        store->refreshModels();
        // The old list is emptied as soon as a refresh starts, not when the answer comes, so
        // models of an earlier state are not shown meanwhile.
        QVERIFY(store->installedModels().isEmpty());
        QTRY_VERIFY(!store->isLoadingModels());
        QVERIFY(store->installedModels().isEmpty());

        store->apply(*AIProviderPresets::preset(QStringLiteral("brimvel_proxy")));
        QVERIFY(store->isConfigured());
        store->refreshModels();
        QVERIFY(!store->isLoadingModels());
        // One request came from apply and one from the failed refresh. Neither the test with the
        // empty address nor the proxy sent any.
        QCOMPARE(m_server.requestCount(), 2);
    }

    void connectionTest()
    {
        auto store = makeStore();
        store->setBaseURL(QString());
        store->testConnection();
        QCOMPARE(store->testResult(), QStringLiteral("Заполните baseURL и модель"));
        QVERIFY(!store->testOK());

        store->apply(localPreset());
        // Loading the models uses the same path as the connection test, so that request has to
        // finish before the route is changed.
        QTRY_VERIFY(!store->isLoadingModels());
        // An empty object is enough for success: the test does not need a model list in the
        // answer.
        m_server.route("GET", "/v1/models", Response::json("{}"));
        store->testConnection();
        QVERIFY(store->isTesting());
        QTRY_VERIFY(!store->isTesting());
        QCOMPARE(store->testResult(), QStringLiteral("Подключено"));
        QVERIFY(store->testOK());

        m_server.route("GET", "/v1/models", Response::json("{\"error\":{\"message\":\"no such key\"}}", 401));
        store->testConnection();
        // A new test clears the previous result immediately, so "Подключено" cannot stay visible
        // while the next answer is awaited.
        QCOMPARE(store->testResult(), QString());
        QTRY_VERIFY(!store->isTesting());
        // The message joins the HTTP status with the text found under error.message in the body.
        QCOMPARE(store->testResult(), QStringLiteral("Ошибка сервера 401: no such key"));
        QVERIFY(!store->testOK());

        // Remembered to show that the proxy check is answered from the settings alone, without a
        // request.
        const int requests = m_server.requestCount();
        store->apply(*AIProviderPresets::preset(QStringLiteral("brimvel_proxy")));
        store->testConnection();
        QCOMPARE(store->testResult(), QStringLiteral("Сервер доступен через аккаунт"));
        QVERIFY(store->testOK());
        // The store is not told about this change, yet the next test reports a missing server, so
        // the variable is read anew each time.
        qputenv("BRIMVEL_SERVER_URL", "");
        store->testConnection();
        QCOMPARE(store->testResult(), QStringLiteral("Сервер Бримвела не настроен"));
        QVERIFY(!store->testOK());
        QCOMPARE(m_server.requestCount(), requests);
    }

    void keyGoesToTheKeychainOnChange()
    {
        auto store = makeStore();
        // The spy counts signals from here on; one signal after two calls with the same value
        // shows that the second was ignored.
        QSignalSpy changed(store.get(), &AIProviderStore::apiKeyChanged);
        store->setApiKey(QStringLiteral("sk-a"));
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), QStringLiteral("sk-a"));
        // The same value again writes nothing: the item removed behind the store's back stays removed.
        QCOMPARE(KeyStore::remove(QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
        store->setApiKey(QStringLiteral("sk-a"));
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), std::nullopt);
        QCOMPARE(changed.count(), 1);
        // An empty key is written too.
        store->setApiKey(QString());
        // An empty text differs from std::nullopt here: the item exists but holds nothing.
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), QString());
        QVERIFY(store->keychainError().isEmpty());
    }

    void keyFromAnOldPreference()
    {
        m_prefs.setValue(QStringLiteral("keystore.ai.apiKey"), QStringLiteral("sk-old"));
        // The first store moves the key out of the old preference into KeyStore. It is a temporary
        // that is gone after this statement, so the second one below finds the key only if it was
        // really saved.
        QCOMPARE(makeStore()->apiKey(), QStringLiteral("sk-old"));
        QVERIFY(!m_prefs.contains(QStringLiteral("keystore.ai.apiKey")));
        QCOMPARE(makeStore()->apiKey(), QStringLiteral("sk-old"));
    }
};

// The QCoreApplication made here gives the server and the QTRY_VERIFY waits an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TstAIProviderStore)
#include "tst_ai_provider_store.moc"

// The AI provider card and the account card over the real stores: the connection test and the model
// list against a loopback server, the key and the token kept in the keychain only (or the keychain's
// refusal shown on the card), the cloud card's lock, and every state of the account card. Built a
// second time without a keychain, where only the refusal is looked at.
#include "../ai/AITestSupport.h"
#include "../interface/Screenshot.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/AccountStore.h"
#include "ai/KeyStore.h"
#include "app/AppTranslator.h"
#include "common/Appearance.h"
#include "common/Palette.h"
#include "common/Preferences.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/AIInputField.h"
#include "screens/AIProviderSection.h"
#include "screens/AccountProgressBar.h"
#include "screens/AccountSection.h"
#include "screens/ActivitySpinner.h"
#include "screens/CircleSymbolButton.h"
#include "screens/PresetChip.h"
#include "screens/ProxyCard.h"
#include "support/LoopbackHttpServer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

using Response = LoopbackHttpServer::Response;

namespace {

// The path is taken from the product server's address, which init() points at the loopback server,
// so a route set for it answers the account's token checks.
const QByteArray kVerifyPath = "/api/v1/auth/verify";

// Runs a Russian source text through the translator in force, so an expected text is what the
// cards should show under the installed language and not the raw literal.
QString t(const char* key)
{
    return QCoreApplication::translate("Brimvel", key);
}

// Asks whether the widget would be seen if its window were, so the answer holds while the page
// itself is hidden, as at the start of localModelList. A widget inside a hidden group counts as
// not shown.
bool shown(QWidget* w)
{
    return w->isVisibleTo(w->window());
}

// A canvas-coloured page holding both cards, as the settings page shows them.
class Page : public QWidget {
protected:
    // The colour is resolved at each paint, not stored, because the screenshots switch between
    // light and dark.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::uiCanvas().resolved()); }
};

} // namespace

// Each test gets new stores and a new page from init(), all talking to one loopback server that
// lives as long as the test object. The cards are driven through their widgets and then compared
// with the store's state, the server's request log and the keychain.
class TstAICards : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    // Only the presence of the variable counts, not its value. It is read once, when the test
    // object is made.
    bool m_noKeyring = qEnvironmentVariableIsSet("BRIMVEL_EXPECT_NO_KEYRING");
    std::unique_ptr<AIService> m_service;
    std::unique_ptr<AccountStore> m_account;
    std::unique_ptr<AIProviderStore> m_store;
    std::unique_ptr<Page> m_page;
    // Both cards belong to the page through its layout. These pointers are good only until the
    // page is reset; build() sets them anew.
    AIProviderSection* m_provider = nullptr;
    AccountSection* m_card = nullptr;
    // Takes the addresses the account card asks to open, so no browser is started.
    QList<QUrl> m_opened;

    // Replaces the page and both cards but keeps the stores, so a test can call it again to see
    // how new cards show a state that already exists. Widget pointers taken from the old cards
    // must not be used afterwards.
    void build()
    {
        // Without this the new page would be constructed before the assignment destroyed the old
        // one.
        m_page.reset();
        m_page = std::make_unique<Page>();
        auto* v = new QVBoxLayout(m_page.get());
        v->setContentsMargins(20, 20, 20, 20);
        v->setSpacing(20);
        m_provider = new AIProviderSection(*m_store, *m_account);
        m_card = new AccountSection(*m_account, [this](const QUrl& url) { m_opened << url; });
        v->addWidget(m_provider);
        v->addWidget(m_card);
        // Takes up the height left over, so the cards stay at the top of the page.
        v->addStretch(1);
        m_page->resize(640, 1100);
        m_page->show();
        // A failed check in a helper returns from the helper only: the test is marked as failed,
        // but its caller goes on.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    // The OpenAI-compatible provider pointed at the loopback server.
    void useLoopbackProvider(const QString& key)
    {
        m_store->setProviderID(QStringLiteral("openai"));
        // With this base the store asks for its models at /v1/models, the path the tests route.
        m_store->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));
        m_store->setModel(QStringLiteral("gpt-test"));
        m_store->setApiKey(key);
    }

    // Saving the token is what starts the check, so the reply must be routed first. The callers
    // start from a state other than Connected; otherwise the wait could end before this reply had
    // arrived.
    void connectAccount(const QByteArray& reply)
    {
        m_server.route("POST", kVerifyPath, Response::json(reply));
        m_account->save(QStringLiteral("tok"));
        QTRY_COMPARE(m_account->status().kind(), AccountStatus::Kind::Connected);
    }

private Q_SLOTS:
    // Russian and the light scheme are the baseline for the tests. It is set only once, so
    // screenshots(), which changes both, has to put them back.
    void initTestCase()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
    }

    void init()
    {
        // The test is picked by the start of its name: if it were renamed without this prefix, it
        // would be skipped in the run without a keychain too, and nothing would be looked at
        // there.
        if (m_noKeyring && !QByteArray(QTest::currentTestFunction()).startsWith("keychainRefusal"))
            QSKIP("only the keychain's refusal is looked at without a keychain");
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toUtf8());
        // Removed before the provider store is made, so it starts with the default provider:
        // presetsAndTheCloudCard expects the first chip to be selected from the outset.
        for (const char* key : { "ai.providerID", "ai.baseURL", "ai.model" })
            Preferences::shared().remove(QString::fromLatin1(key));
        if (!m_noKeyring) {
            // Removing an entry that is not there must give Ok as well: after a test that signed
            // out, for example, the token is already gone.
            QCOMPARE(KeyStore::remove(QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
            QCOMPARE(KeyStore::remove(QStringLiteral("account.token")), KeyStore::Status::Ok);
        }
        m_server.clearRoutes();
        // Several tests compare exact request counts, so the log must not carry anything over from
        // the test before.
        m_server.clearRequests();
        m_opened.clear();
        m_service = std::make_unique<AIService>(AIService::Limits());
        AccountStore::Timing timing;
        timing.debounceMs = 50;
        // Has to stay well above the 400 ms by which accountStates delays its reply, or that check
        // would end in a timeout.
        timing.timeoutMs = 2000;
        m_account = std::make_unique<AccountStore>(timing);
        // The provider store asks for the token through this raw pointer whenever it needs it, so
        // the account must outlive m_store; cleanup() resets them in that order.
        AccountStore* account = m_account.get();
        m_store = std::make_unique<AIProviderStore>(
            Preferences::shared(), *m_service, [account] { return account->token(); });
        // The key is read from the keychain by this call, not by the constructor. Here the entry
        // has just been removed, so the field starts empty.
        m_store->loadStoredKey();
        build();
    }

    void cleanup()
    {
        // Users go before what they use: first the cards, then the provider store, then the
        // account and the service it works with.
        m_page.reset();
        m_store.reset();
        m_account.reset();
        m_service.reset();
    }

    void connectionTest()
    {
        useLoopbackProvider(QStringLiteral("sk-loop"));
        Response slow = Response::json(R"({"data":[{"id":"gpt-test"}]})");
        // Keeps the reply back while the running state is checked right after the click.
        slow.delayMs = 300;
        m_server.route("GET", "/v1/models", slow);

        QVERIFY(!shown(m_provider->testResultLabel()));
        QVERIFY(!shown(m_provider->testSpinner()));
        QTest::mouseClick(m_provider->testButton(), Qt::LeftButton);
        // Running: the button is off, the spinner on, no result.
        QVERIFY(!m_provider->testButton()->isEnabled());
        QVERIFY(shown(m_provider->testSpinner()));
        QVERIFY(!shown(m_provider->testResultLabel()));
        QTRY_VERIFY(shown(m_provider->testResultLabel()));
        QCOMPARE(m_provider->testResultLabel()->text(), t("Подключено"));
        QVERIFY(m_store->testOK());
        QVERIFY(m_provider->testButton()->isEnabled());
        QVERIFY(!shown(m_provider->testSpinner()));
        // The key typed for the provider travels as a bearer token.
        QCOMPARE(m_server.requests().last().header("authorization"), QByteArray("Bearer sk-loop"));

        // Editing a field leaves the last result where it is.
        m_provider->baseURLField()->lineEdit()->setFocus();
        // The cursor stands at the end of the text, so one Backspace turns ".../v1" into ".../v".
        // The store follows the field at once.
        QTest::keyClick(m_provider->baseURLField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(m_store->baseURL(), m_server.baseUrl() + QStringLiteral("/v"));
        QCOMPARE(m_provider->testResultLabel()->text(), t("Подключено"));
        // Back to the routed path, which the next test of the connection needs.
        m_store->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));

        // The server's refusal, in ember, cut after two lines however long it is.
        const QByteArray longMessage = QByteArray("bad key ").repeated(60);
        // "bad key " sixty times is 480 characters, 479 once the last blank is trimmed: far more
        // than two lines can hold at this page width.
        m_server.route(
            "GET", "/v1/models", Response::json(R"({"error":{"message":")" + longMessage.trimmed() + R"("}})", 401));
        QTest::mouseClick(m_provider->testButton(), Qt::LeftButton);
        // The button is off while a test runs, so its coming back on marks the end whatever the
        // result is.
        QTRY_VERIFY(m_provider->testButton()->isEnabled());
        QVERIFY(!m_store->testOK());
        QVERIFY(
            m_provider->testResultLabel()->text().startsWith(t("Ошибка сервера") + QStringLiteral(" 401: bad key")));
        QCOMPARE(m_provider->testResultLabel()->maximumLines(), 2);
        // The label's text keeps more than it can draw: at its real width it is elided and lays
        // out exactly two lines.
        QVERIFY(m_provider->testResultLabel()->isElided(m_provider->testResultLabel()->width()));
        QCOMPARE(m_provider->testResultLabel()->visibleLines(m_provider->testResultLabel()->width()).size(), 2);

        // Nothing to reach: said at once, nothing sent.
        const int sent = m_server.requestCount();
        // For this provider a missing key alone stops the test before anything is sent, although
        // the base URL and the model are still set.
        m_store->setApiKey(QString());
        QTest::mouseClick(m_provider->testButton(), Qt::LeftButton);
        QCOMPARE(m_provider->testResultLabel()->text(), t("Заполните baseURL и модель"));
        QCOMPARE(m_server.requestCount(), sent);
    }

    void localModelList()
    {
        // Hidden while the provider is switched and the route set up, so that the single request
        // counted below comes from the page being shown.
        m_page->hide();
        m_store->setProviderID(QStringLiteral("ollama"));
        m_store->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));
        m_store->setModel(QStringLiteral("gemma3:1b"));
        m_server.route("GET", "/v1/models", Response::json(R"({"data":[{"id":"qwen"},{"id":"llama"}]})"));
        // The local provider has its own model field with a picker in place of the plain one.
        QVERIFY(!shown(m_provider->modelField()));
        QVERIFY(shown(m_provider->localModelField()));
        // Coming on screen with nothing listed fetches the list once.
        m_page->show();
        // The server answers qwen, llama; the store keeps the names sorted.
        QTRY_COMPARE(m_store->installedModels(), QStringList({ "llama", "qwen" }));
        QCOMPARE(m_server.requestCount("/v1/models"), 1);
        QStringList offered;
        for (const UIDropdownOption& o : m_provider->localModelPicker()->options())
            offered << o.text;
        // The chosen model, not among the installed ones, comes first.
        QCOMPARE(offered, QStringList({ "gemma3:1b", "llama", "qwen" }));
        QCOMPARE(m_provider->localModelPicker()->selectedText(), QStringLiteral("gemma3:1b"));
        QVERIFY(!shown(m_provider->noModelsHint()));
        // Stands in for a choice made in the dropdown, without opening its list.
        Q_EMIT m_provider->localModelPicker()->picked(QStringLiteral("qwen"));
        QCOMPARE(m_store->model(), QStringLiteral("qwen"));
        // The chosen model is now an installed one, so the extra entry at the top is gone: three
        // options become two.
        QCOMPARE(m_provider->localModelPicker()->options().size(), 2);

        // Shown again with a list already there: no new fetch. The field's check runs at the next turn of
        // the event loop; a fetch it started would have set the loading flag by then.
        QSignalSpy loading(m_store.get(), &AIProviderStore::isLoadingModelsChanged);
        m_page->hide();
        m_page->show();
        QCoreApplication::processEvents();
        QCOMPARE(loading.count(), 0);
        QCOMPARE(m_server.requestCount("/v1/models"), 1);

        // A failed fetch empties the list: the hint and the refresh button for another try.
        Response slowFailure = Response::text("down", 500);
        // Leaves time to see the refresh button busy before the failure arrives.
        slowFailure.delayMs = 300;
        m_server.route("GET", "/v1/models", slowFailure);
        QTest::mouseClick(m_provider->refreshModelsButton(), Qt::LeftButton);
        QVERIFY(m_provider->refreshModelsButton()->isBusy());
        // While a fetch is running the hint stays off; it is shown only once the fetch has ended
        // with nothing listed.
        QVERIFY(!shown(m_provider->noModelsHint()));
        QTRY_VERIFY(!m_store->isLoadingModels());
        QVERIFY(!m_provider->refreshModelsButton()->isBusy());
        QVERIFY(shown(m_provider->noModelsHint()));
        QCOMPARE(m_server.requestCount("/v1/models"), 2);
        // An empty model is not offered.
        m_store->setModel(QString());
        // The failed fetch left no installed models, so the chosen one was all that could still be
        // offered. Without it the picker has nothing.
        QVERIFY(m_provider->localModelPicker()->options().isEmpty());
    }

    void presetsAndTheCloudCard()
    {
        QCOMPARE(m_provider->chips().size(), 4);
        // The cloud preset has a card of its own and must not turn up among the chips as well.
        for (PresetChip* chip : m_provider->chips())
            QVERIFY(!chip->preset().isProxy);
        QCOMPARE(m_provider->findChildren<ProxyCard*>().size(), 1);
        QVERIFY(m_provider->chips().at(0)->isSelected());

        useLoopbackProvider(QStringLiteral("sk-1"));
        m_store->testConnection();
        // No route is set for the models here, so the kind of result does not matter: there only
        // has to be one for the chip to clear.
        QTRY_VERIFY(!m_store->testResult().isNull());
        // A chip applies its preset: its fields, no result, the plain model field.
        QTest::mouseClick(m_provider->chips().at(1), Qt::LeftButton);
        QCOMPARE(m_store->providerID(), QStringLiteral("groq"));
        QVERIFY(m_provider->chips().at(1)->isSelected() && !m_provider->chips().at(0)->isSelected());
        // Choosing a chip fills in the preset's own model over "gpt-test", which was set above.
        QCOMPARE(m_provider->modelField()->text(), QStringLiteral("llama-3.3-70b-versatile"));
        QCOMPARE(m_provider->baseURLField()->text(), m_store->baseURL());
        QVERIFY(!shown(m_provider->testResultLabel()));
        // The key stays, for the local server's field too.
        QCOMPARE(m_provider->apiKeyField()->text(), QStringLiteral("sk-1"));

        // Locked: a click changes nothing.
        ProxyCard* cloud = m_provider->proxyCard();
        // The symbol follows the account first and the choice second: a lock with no connected
        // account, a chevron once the card can be chosen, a check mark when it is chosen. That is
        // why the lock returns after signing out although the card is still selected.
        QCOMPARE(cloud->trailingSymbol(), QStringLiteral("lock.fill"));
        QTest::mouseClick(cloud, Qt::LeftButton);
        QCOMPARE(m_store->providerID(), QStringLiteral("groq"));
        QVERIFY(shown(m_provider->providerFields()));

        // Connected: the card shows it can be chosen, and a click chooses it.
        connectAccount(R"({"valid":true,"subscription":"echo"})");
        QCOMPARE(cloud->trailingSymbol(), QStringLiteral("chevron.right"));
        QTest::mouseClick(cloud, Qt::LeftButton);
        QCOMPARE(m_store->providerID(), QStringLiteral("brimvel_proxy"));
        QVERIFY(cloud->isSelected());
        QCOMPARE(cloud->trailingSymbol(), QStringLiteral("checkmark.circle.fill"));
        for (PresetChip* chip : m_provider->chips())
            QVERIFY(!chip->isSelected());
        // The cloud service needs no address, model or key from the user, so its texts take the
        // place of the provider fields.
        QVERIFY(shown(m_provider->cloudTexts()));
        QVERIFY(!shown(m_provider->providerFields()));

        // Signing out keeps the choice, locked.
        m_account->signOut();
        // Checked without waiting: signing out changes the card within the call.
        QVERIFY(cloud->isSelected());
        QCOMPARE(cloud->trailingSymbol(), QStringLiteral("lock.fill"));
        QVERIFY(shown(m_provider->cloudTexts()));

        // An id of no preset: no chip, no cloud card, the fields with the plain model field.
        m_store->setProviderID(QStringLiteral("someday"));
        for (PresetChip* chip : m_provider->chips())
            QVERIFY(!chip->isSelected());
        QVERIFY(!cloud->isSelected());
        // An unknown id is treated like a remote provider, so the user still has fields to
        // correct.
        QVERIFY(shown(m_provider->providerFields()));
        QVERIFY(shown(m_provider->modelField()));
        QVERIFY(!shown(m_provider->localModelField()));
    }

    void keyFieldKeepsTheKeySecret()
    {
        const QString key = QStringLiteral("sk-secret-4242");
        QLineEdit* field = m_provider->apiKeyField()->lineEdit();
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        field->setFocus();
        // There is no save button: every keystroke goes to the store and on to the keychain, so
        // both hold the whole key after the last one.
        QTest::keyClicks(field, key);
        QCOMPARE(m_store->apiKey(), key);
        QVERIFY(!field->displayText().contains(QStringLiteral("secret")));
        QVERIFY(!shown(m_provider->keychainErrorLabel()));
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), std::optional<QString>(key));
        // Puts pending preference writes on disk first, or a key that had slipped into them would
        // be missed by the search through the files.
        Preferences::shared().flush();
        QCOMPARE(filesContaining(key.toUtf8()), QStringList());

        // A new card over the stored key shows it hidden too.
        m_store = std::make_unique<AIProviderStore>(Preferences::shared(), *m_service, [] { return QString(); });
        // The new store knows nothing of the old one, so the key shown below can only have come
        // from the keychain.
        m_store->loadStoredKey();
        build();
        QCOMPARE(m_provider->apiKeyField()->lineEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(m_provider->apiKeyField()->text(), key);
        // And the local server's fields have it as well.
        m_store->setProviderID(QStringLiteral("ollama"));
        QVERIFY(shown(m_provider->apiKeyField()));
    }

    void keychainRefusalIsShownOnTheCards()
    {
        // The counterpart of the skip in init(): with a keychain there is no refusal to show, so
        // this test runs only in the other run.
        if (!m_noKeyring)
            QSKIP("needs a session without a keychain");
        m_provider->apiKeyField()->lineEdit()->setFocus();
        QTest::keyClicks(m_provider->apiKeyField()->lineEdit(), QStringLiteral("sk-x"));
        // The refusal costs only the saving: the typed key stays in memory and can be used.
        QCOMPARE(m_store->apiKey(), QStringLiteral("sk-x"));
        QVERIFY(shown(m_provider->keychainErrorLabel()));
        QCOMPARE(
            m_provider->keychainErrorLabel()->text(), KeyStore::saveFailureMessage(KeyStore::Status::NoSecretService));
        // A refused key must not be written to some file instead.
        QCOMPARE(filesContaining("sk-x"), QStringList());

        // The token is checked with the server even when it could not be saved, so a reply has to
        // be ready.
        m_server.route("POST", kVerifyPath, Response::json(R"({"valid":true})"));
        m_card->tokenField()->setText(QStringLiteral("tok-x"));
        QTest::mouseClick(m_card->connectButton(), Qt::LeftButton);
        QVERIFY(shown(m_card->keychainErrorLabel()));
        QCOMPARE(m_card->keychainErrorLabel()->text(), KeyStore::saveFailureMessage(KeyStore::Status::NoSecretService));
        // The token still works for this session.
        QTRY_COMPARE(m_account->status().kind(), AccountStatus::Kind::Connected);
        // A successful check does not take the message away, since the token is still not saved.
        QVERIFY(shown(m_card->keychainErrorLabel()));
        // The introduction and the progress bar go away over time; both waits let the card settle
        // before the picture is taken.
        QTRY_VERIFY(!shown(m_card->introduction()));
        QTRY_COMPARE(m_card->progressOpacity(), 0.0);
        Screenshot::save(m_page.get(), QStringLiteral("ai_cards_keychain_refused"));
    }

    void accountStates()
    {
        // Not connected.
        QCOMPARE(m_card->indicator(), AccountSection::Indicator::Gray);
        // With no token the card offers one way forward: the login button, the introduction and
        // the token row, and nothing that needs a token.
        QCOMPARE(m_card->titleLabel()->text(), t("Не подключён"));
        QCOMPARE(m_card->detailLabel()->text(), t("Войдите на сайте и вставьте токен приложения"));
        QVERIFY(shown(m_card->loginButton()) && !shown(m_card->verifyButton()) && !shown(m_card->signOutButton()));
        QVERIFY(shown(m_card->tokenRow()) && shown(m_card->introduction()));
        QVERIFY(!shown(m_card->tierBadge()));
        QCOMPARE(m_card->progressOpacity(), 0.0);
        QCOMPARE(m_card->tokenField()->echoMode(), QLineEdit::Password);
        QVERIFY(m_card->tokenField()->text().isEmpty());

        QTest::mouseClick(m_card->loginButton(), Qt::LeftButton);
        QCOMPARE(m_opened, QList<QUrl>({ AccountStore::loginURL() }));
        QCOMPARE(m_opened.first().path(), QStringLiteral("/login/"));

        // Blanks only keep "Подключить" off.
        m_card->tokenField()->setText(QStringLiteral(" \t "));
        QVERIFY(!m_card->connectButton()->isEnabled());
        // One character that is not blank is enough, whatever blanks stand around it.
        m_card->tokenField()->setText(QStringLiteral(" \tx"));
        QVERIFY(m_card->connectButton()->isEnabled());

        // Connecting: the field empties, the check shows, nothing to press.
        Response slow = Response::json(R"({"valid":true,"subscription":"echo","expires_at":"2999-03-01T12:00:00Z"})");
        // The checking state has to last through the waits for both opacities and the screenshot
        // below.
        slow.delayMs = 400;
        m_server.route("POST", kVerifyPath, slow);
        m_card->tokenField()->setText(QStringLiteral("  tok-1 \n"));
        QTest::mouseClick(m_card->connectButton(), Qt::LeftButton);
        QVERIFY(m_card->tokenField()->text().isEmpty());
        // The blanks and the line break around the pasted token are cut off, and the account holds
        // it before the server has answered.
        QCOMPARE(m_account->token(), QStringLiteral("tok-1"));
        QCOMPARE(m_card->indicator(), AccountSection::Indicator::Pulsing);
        QCOMPARE(m_card->titleLabel()->text(), t("Проверка токена…"));
        QVERIFY(!shown(m_card->detailLabel()));
        QVERIFY(!shown(m_card->loginButton()) && !shown(m_card->verifyButton()) && !shown(m_card->signOutButton()));
        // The row stays in place but is disabled and dimmed to 0.6, so a second token cannot be
        // sent during the check.
        QVERIFY(!m_card->tokenRow()->isEnabled());
        QTRY_COMPARE(m_card->tokenRowOpacity(), 0.6);
        QTRY_COMPARE(m_card->progressOpacity(), 1.0);
        QVERIFY(m_card->progressBar()->isRunning());
        QTRY_VERIFY(!shown(m_card->introduction()));
        Screenshot::save(m_card, QStringLiteral("account_verifying"));

        // Connected to the "echo" plan.
        QTRY_COMPARE(m_card->indicator(), AccountSection::Indicator::Glowing);
        QCOMPARE(m_card->titleLabel()->text(), t("Бримвел+"));
        // The expiry lies far more than 36 hours ahead, so the line carries a date. Only its start
        // and the year are compared, which hold in every time zone.
        QVERIFY(m_card->detailLabel()->text().startsWith(t("До") + QLatin1Char(' ')));
        QVERIFY(m_card->detailLabel()->text().endsWith(QStringLiteral("2999")));
        QVERIFY(shown(m_card->tierBadge()));
        QVERIFY(shown(m_card->verifyButton()) && shown(m_card->signOutButton()) && !shown(m_card->loginButton()));
        QVERIFY(!shown(m_card->tokenRow()));
        QTRY_COMPARE(m_card->progressOpacity(), 0.0);
        QVERIFY(!m_card->progressBar()->isRunning());
        QCOMPARE(m_server.requests().last().header("authorization"), QByteArray("Bearer tok-1"));

        // A new check of the stored token that the server now refuses.
        m_server.route("POST", kVerifyPath, Response::json(R"({"valid":false,"error":"Подписка отозвана"})", 401));
        QTest::mouseClick(m_card->verifyButton(), Qt::LeftButton);
        QCOMPARE(m_card->indicator(), AccountSection::Indicator::Pulsing);
        QTRY_COMPARE(m_card->indicator(), AccountSection::Indicator::Ember);
        QCOMPARE(m_card->titleLabel()->text(), t("Токен не принят"));
        // The server's own words are shown as they came, so they are compared without a
        // translation.
        QCOMPARE(m_card->detailLabel()->text(), QStringLiteral("Подписка отозвана"));
        // After a refusal both ways back in are open, logging in or pasting another token, but the
        // introduction does not return.
        QVERIFY(shown(m_card->loginButton()) && shown(m_card->tokenRow()) && m_card->tokenRow()->isEnabled());
        QVERIFY(!shown(m_card->introduction()) && !shown(m_card->tierBadge()));
        QTRY_COMPARE(m_card->tokenRowOpacity(), 1.0);

        // Another plan, then signing out.
        connectAccount(R"({"valid":true,"subscription":"pro"})");
        // The title depends on the plan: "echo" has its own, "pro" gets this one. The reply has no
        // expiry, so the line below has no date.
        QCOMPARE(m_card->titleLabel()->text(), t("Базовый"));
        QCOMPARE(m_card->detailLabel()->text(), t("Подписка активна"));
        QTest::mouseClick(m_card->signOutButton(), Qt::LeftButton);
        QCOMPARE(m_account->token(), QString());
        // Signing out removes the token from the keychain as well as from memory.
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), std::nullopt);
        QCOMPARE(m_card->indicator(), AccountSection::Indicator::Gray);
        QCOMPARE(m_card->titleLabel()->text(), t("Не подключён"));
        QVERIFY(shown(m_card->introduction()) && shown(m_card->loginButton()));
    }

    void expiryLine_data()
    {
        QTest::addColumn<qint64>("secondsAhead");
        QTest::addColumn<bool>("dated");
        // The limit is 36 x 3600 = 129,600 seconds, and only strictly more than that gives a date:
        // 129,600 keeps the plain line, 129,601 is dated.
        QTest::newRow("exactly 36 hours") << qint64(129'600) << false;
        QTest::newRow("a second more") << qint64(129'601) << true;
        QTest::newRow("a year") << qint64(365 * 86'400) << true;
        QTest::newRow("an hour") << qint64(3600) << false;
        // An expiry already past gives the plain line too, not a date that lies behind.
        QTest::newRow("past") << qint64(-86'400) << false;
    }
    void expiryLine()
    {
        QFETCH(qint64, secondsAhead);
        QFETCH(bool, dated);
        // One reading of the clock serves both the expiry and the call. With a second, later
        // reading the row one second over the limit could fall back onto it.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime expires = now.addSecs(secondsAhead);
        const QString line
            = AccountSection::statusDetail(AccountStatus::connected(QStringLiteral("echo"), expires), now);
        // The expiry is kept in UTC, but the user reads a local date; near midnight the two can be
        // different days.
        if (dated)
            QCOMPARE(
                line, t("До") + QLatin1Char(' ') + QLocale().toString(expires.toLocalTime().date(), "d MMMM yyyy"));
        else
            QCOMPARE(line, t("Подписка активна"));
        // A subscription without an expiry has no date to show.
        QCOMPARE(AccountSection::statusDetail(AccountStatus::connected(QStringLiteral("echo"), std::nullopt), now),
            t("Подписка активна"));
    }

    void withoutAProductServer()
    {
        // Changed for this test only: init() sets the loopback address again before the next one.
        qputenv("BRIMVEL_SERVER_URL", "");
        // Only the cards are made again. The account store dates from init(), so the address must
        // be looked up after the store was made.
        build();
        QCOMPARE(m_card->titleLabel()->text(), t("Сервер Бримвела не настроен"));
        QVERIFY(!shown(m_card->loginButton()) && !shown(m_card->tokenRow()) && !shown(m_card->introduction()));
        QVERIFY(!shown(m_card->signOutButton()));
        // A token kept from before can still be removed.
        m_account->setToken(QStringLiteral("old"));
        QVERIFY(shown(m_card->signOutButton()));
        // With no server to ask, the check ends as Invalid without a request, which the count at
        // the end confirms.
        m_account->verify();
        QTRY_COMPARE(m_account->status().kind(), AccountStatus::Kind::Invalid);
        // The missing server outranks the refused token: the title stays, and the token row is not
        // offered, since no other token could be checked either.
        QCOMPARE(m_card->titleLabel()->text(), t("Сервер Бримвела не настроен"));
        QVERIFY(!shown(m_card->tokenRow()));
        QTest::mouseClick(m_card->signOutButton(), Qt::LeftButton);
        QCOMPARE(m_account->token(), QString());
        QVERIFY(!shown(m_card->signOutButton()));
        QCOMPARE(m_server.requestCount(), 0);
        Screenshot::save(m_card, QStringLiteral("account_no_server"));
    }

    void screenshots_data()
    {
        // Supplies the rows, each a language and a scheme; the test body runs once for every row.
        Screenshot::addLooks();
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Switches the language and the scheme, and gives back the part of the file name that
        // keeps the pictures of different looks apart.
        const QString suffix = Screenshot::applyLook(language, dark);

        // A provider with a refused test; the account not connected.
        useLoopbackProvider(QStringLiteral("sk-1"));
        m_server.route("GET", "/v1/models", Response::json(R"({"error":{"message":"Invalid API key provided"}})", 401));
        // The page from init() was made under the baseline look; the cards are made again under
        // the one just applied.
        build();
        m_store->testConnection();
        QTRY_VERIFY(!m_store->testResult().isNull());
        QVERIFY(!Screenshot::save(m_page.get(), QStringLiteral("ai_cards_openai_") + suffix).isEmpty());

        // The local server with its models; the account connected.
        m_server.route("GET", "/v1/models", Response::json(R"({"data":[{"id":"qwen2.5:7b"},{"id":"llama3.2"}]})"));
        // Setting the id alone leaves the base URL on the loopback server, whereas a click on a
        // chip would fill in the preset's own fields.
        m_store->setProviderID(QStringLiteral("ollama"));
        m_store->setModel(QStringLiteral("gemma3:1b"));
        // Asked for directly, since the page is already on screen and the new route should answer.
        m_store->refreshModels();
        QTRY_VERIFY(!m_store->installedModels().isEmpty());
        connectAccount(R"({"valid":true,"subscription":"echo","expires_at":"2999-03-01T12:00:00Z"})");
        m_store->testConnection();
        QTRY_VERIFY(!m_store->testResult().isNull());
        // The bar is still fading when the account is already connected; a picture taken now would
        // differ from run to run.
        QTRY_COMPARE(m_card->progressOpacity(), 0.0);
        QVERIFY(!Screenshot::save(m_page.get(), QStringLiteral("ai_cards_local_") + suffix).isEmpty());

        // The cloud service chosen; then a refused token.
        QTest::mouseClick(m_provider->proxyCard(), Qt::LeftButton);
        // The refusal comes only after the click, because the cloud card can be chosen only while
        // the account is connected.
        m_server.route("POST", kVerifyPath, Response::json(R"({"valid":false,"error":"Токен истёк"})", 401));
        m_account->verify();
        QTRY_COMPARE(m_account->status().kind(), AccountStatus::Kind::Invalid);
        // Both fades have to end before the picture: the token row back to full opacity, the
        // progress bar to none.
        QTRY_COMPARE(m_card->tokenRowOpacity(), 1.0);
        QTRY_COMPARE(m_card->progressOpacity(), 0.0);
        QVERIFY(!Screenshot::save(m_page.get(), QStringLiteral("ai_cards_cloud_") + suffix).isEmpty());

        // Back to the baseline from initTestCase(), which does not run again between rows.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
    }
};

// Makes the application object and runs the private slots as tests. The class with Q_OBJECT is
// defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(TstAICards)
#include "tst_ai_cards.moc"

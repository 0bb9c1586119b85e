/*
 * Holds the chosen provider in memory and writes each change through to the preferences, or to the
 * keychain for the key. Construction restores all but the key, which loadStoredKey() adds
 * afterwards. The model list and the connection test both send a snapshot from config() to the
 * client; their replies are posted to the main thread and dropped when the store is gone. Views
 * follow the state through the change signals.
 */
#include "ai/AIProviderStore.h"

#include "ai/AIService.h"
#include "ai/AccountStore.h"
#include "ai/KeyStore.h"
#include "ai/ProductServer.h"
#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "common/Preferences.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace {

constexpr auto kProviderKey = PreferenceKeys::aiProvider;
constexpr auto kBaseURLKey = PreferenceKeys::aiBaseURL;
constexpr auto kModelKey = PreferenceKeys::aiModel;
const QString kApiKeyName = QStringLiteral("ai.apiKey");
const QString kLogSource = QStringLiteral("AI");

// Blanks and tabs at both ends, line breaks kept.
QString trimmedBlanks(const QString& text)
{
    // Separator_Space also takes in the no-break space. A line break is not blank here, so a text
    // holding just "\n" does not count as empty in isConfigured().
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString translated(const char* text)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks; otherwise the lookup finds
    // nothing and returns the source text.
    return QCoreApplication::translate("Brimvel", text);
}

} // namespace

AIProviderStore& AIProviderStore::shared()
{
    // The pointer is set before the key is read, so a nested call during loadStoredKey() returns
    // the same store, its key still empty. The instance is never deleted.
    static AIProviderStore* instance = nullptr;
    if (!instance) {
        instance = new AIProviderStore(
            Preferences::shared(), AIService::shared(), [] { return AccountStore::shared().token(); });
        // The keychain is asked in a nested event loop, where other code may already want the store: it
        // must be reachable by then.
        instance->loadStoredKey();
    }
    return *instance;
}

AIProviderStore::AIProviderStore(
    Preferences& preferences, AIService& service, std::function<QString()> accountToken, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_service(service)
    , m_accountToken(std::move(accountToken))
{
    // Each missing preference is filled from the stored provider's row, or from the first row when
    // the id is absent or unknown. An unknown stored id is itself kept: with "abc" stored and
    // nothing else, the id stays "abc" while address and model are those of "openai".
    const auto storedID = m_preferences.stored(kProviderKey);
    const AIProviderPreset fallback
        = AIProviderPresets::preset(storedID.value_or(QString())).value_or(AIProviderPresets::all().first());
    m_providerID = storedID.value_or(fallback.id);
    m_baseURL = m_preferences.stored(kBaseURLKey).value_or(fallback.baseURL);
    m_model = m_preferences.stored(kModelKey).value_or(fallback.defaultModel);
}

void AIProviderStore::loadStoredKey()
{
    m_apiKey = KeyStore::get(kApiKeyName).value_or(QString());
    Q_EMIT apiKeyChanged();
}

// This setter and the next two do not compare with the old value: assigning the same one again
// still writes and signals.
void AIProviderStore::setProviderID(const QString& id)
{
    m_providerID = id;
    m_preferences.set(kProviderKey, id);
    Q_EMIT providerIDChanged();
}

void AIProviderStore::setBaseURL(const QString& url)
{
    m_baseURL = url;
    m_preferences.set(kBaseURLKey, url);
    Q_EMIT baseURLChanged();
}

void AIProviderStore::setModel(const QString& model)
{
    m_model = model;
    m_preferences.set(kModelKey, model);
    Q_EMIT modelChanged();
}

void AIProviderStore::setApiKey(const QString& key)
{
    if (key == m_apiKey)
        return;
    m_apiKey = key;
    // The new key is already in m_apiKey, so a failed write leaves it usable until the program
    // ends.
    const QString failure = KeyStore::saveFailureMessage(KeyStore::set(key, kApiKeyName));
    if (!failure.isEmpty())
        AppLogger::shared().warn(
            kLogSource, QStringLiteral("Не удалось сохранить API-ключ в хранилище паролей"), failure);
    // The message is empty after a successful write, so this also clears an earlier error, and it
    // signals just when the text differs.
    if (failure != m_keychainError) {
        m_keychainError = failure;
        Q_EMIT keychainErrorChanged();
    }
    Q_EMIT apiKeyChanged();
}

bool AIProviderStore::isCloudChosen() const
{
    const auto preset = AIProviderPresets::preset(m_providerID);
    return preset && preset->isProxy;
}

// The cloud service counts as configured whatever the fields hold. Otherwise address and model
// must be non-blank, and a key must be present unless the row needs none: "ollama" passes without
// a key, "groq" does not, nor does an id missing from the table.
bool AIProviderStore::isConfigured() const
{
    if (isCloudChosen())
        return true;
    if (trimmedBlanks(m_baseURL).isEmpty() || trimmedBlanks(m_model).isEmpty())
        return false;
    if (!m_apiKey.isEmpty())
        return true;
    const auto preset = AIProviderPresets::preset(m_providerID);
    return preset && !preset->needsKey;
}

AIProviderConfig AIProviderStore::config() const
{
    const bool cloud = isCloudChosen();
    // The values follow the field order of AIProviderConfig. The account token is asked for at
    // each call, so a request gets the current one, and the user's own API key is not sent to the
    // cloud service.
    return AIProviderConfig { m_baseURL, cloud ? m_accountToken() : m_apiKey, m_model, cloud };
}

void AIProviderStore::apply(const AIProviderPreset& preset)
{
    // Id, address and model come first because refreshModels() reads them through config(). The
    // old test outcome and model list belong to the previous provider and are cleared.
    setProviderID(preset.id);
    setBaseURL(preset.baseURL);
    setModel(preset.defaultModel);
    setTestOutcome(false, QString());
    setInstalledModels({});
    if (preset.id == AIProviderPresets::ollamaID)
        refreshModels();
    AppLogger::shared().info(kLogSource, QStringLiteral("Выбран провайдер ") + preset.name, preset.baseURL);
}

void AIProviderStore::refreshModels()
{
    if (isCloudChosen())
        return;
    setLoadingModels(true);
    setInstalledModels({});
    // The store may be deleted while the request runs, or between the reply and the posted
    // function, hence a check at both points.
    QPointer<AIProviderStore> self(this);
    m_service.listModels(config(), [self](const AIResult<QStringList>& result) {
        if (!self)
            return;
        // Also an immediate failure is applied from the event loop, like every reply.
        MainThread::post(self.data(), [self, result] {
            if (!self)
                return;
            self->setLoadingModels(false);
            // A failed request ends as an empty list without a message. The sort compares
            // character codes, so capitals come before small letters.
            QStringList models = result.isSuccess() ? result.value() : QStringList();
            std::sort(models.begin(), models.end());
            self->setInstalledModels(models);
        });
    });
}

// Ends at once when fields are missing or the cloud service is chosen; for the latter it checks
// just that a server is set and sends no request. Otherwise the outcome arrives later through the
// posted function.
void AIProviderStore::testConnection()
{
    if (!isConfigured()) {
        setTestOutcome(false, translated(QT_TRANSLATE_NOOP("Brimvel", "Заполните baseURL и модель")));
        return;
    }
    if (isCloudChosen()) {
        // Without a product server there is nothing the account could reach.
        if (!ProductServer::isConfigured())
            setTestOutcome(false, AIError::noServer().errorDescription());
        else
            setTestOutcome(true, translated(QT_TRANSLATE_NOOP("Brimvel", "Сервер доступен через аккаунт")));
        return;
    }
    setTesting(true);
    // The null text removes the previous outcome while the new test runs.
    setTestOutcome(false, QString());
    QPointer<AIProviderStore> self(this);
    m_service.test(config(), [self](const std::optional<AIError>& error) {
        if (!self)
            return;
        MainThread::post(self.data(), [self, error] {
            if (!self)
                return;
            self->setTesting(false);
            if (!error) {
                self->setTestOutcome(true, translated(QT_TRANSLATE_NOOP("Brimvel", "Подключено")));
                AppLogger::shared().info(kLogSource, QStringLiteral("Проверка подключения успешна"),
                    self->m_baseURL + QStringLiteral(" / ") + self->m_model);
            } else {
                const QString description = error->errorDescription();
                self->setTestOutcome(false, description);
                AppLogger::shared().warn(kLogSource, QStringLiteral("Проверка подключения не удалась"), description);
            }
        });
    });
}

void AIProviderStore::setTesting(bool on)
{
    m_isTesting = on;
    Q_EMIT isTestingChanged();
}

void AIProviderStore::setTestOutcome(bool ok, const QString& result)
{
    // Both fields are set before the first signal, so a listener to either one reads a matching
    // pair.
    m_testOK = ok;
    m_testResult = result;
    Q_EMIT testOKChanged();
    Q_EMIT testResultChanged();
}

void AIProviderStore::setInstalledModels(const QStringList& models)
{
    m_installedModels = models;
    Q_EMIT installedModelsChanged();
}

void AIProviderStore::setLoadingModels(bool on)
{
    m_isLoadingModels = on;
    Q_EMIT isLoadingModelsChanged();
}

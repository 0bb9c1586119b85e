#pragma once

#include "ai/AIProviderConfig.h"
#include "ai/AIProviderPreset.h"

#include <QObject>
#include <QStringList>
#include <functional>

class AIService;
class Preferences;

// The chosen AI provider: preset, base URL, model and API key, the connection test and the local model
// list. The choice lives in the preferences ("ai.providerID", "ai.baseURL", "ai.model"), the key in the
// keychain. It tells whether AI actions can run and builds each request's configuration. Main thread only.
class AIProviderStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString providerID READ providerID WRITE setProviderID NOTIFY providerIDChanged)
    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString apiKey READ apiKey WRITE setApiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(bool isTesting READ isTesting NOTIFY isTestingChanged)
    Q_PROPERTY(QString testResult READ testResult NOTIFY testResultChanged)
    Q_PROPERTY(bool testOK READ testOK NOTIFY testOKChanged)
    Q_PROPERTY(QStringList installedModels READ installedModels NOTIFY installedModelsChanged)
    Q_PROPERTY(bool isLoadingModels READ isLoadingModels NOTIFY isLoadingModelsChanged)
    Q_PROPERTY(QString keychainError READ keychainError NOTIFY keychainErrorChanged)
public:
    // The store, with its key read.
    static AIProviderStore& shared();
    // Reads the choice from the preferences; the key comes with loadStoredKey(). `accountToken` gives the
    // account token for the product's service when a request is built.
    AIProviderStore(
        Preferences& preferences, AIService& service, std::function<QString()> accountToken, QObject* parent = nullptr);

    // Reads the API key from the keychain (moving an old preference there).
    void loadStoredKey();

    QString providerID() const { return m_providerID; }
    QString baseURL() const { return m_baseURL; }
    QString model() const { return m_model; }
    QString apiKey() const { return m_apiKey; }
    // Every assignment writes its preference.
    void setProviderID(const QString& id);
    void setBaseURL(const QString& url);
    void setModel(const QString& model);
    // A changed key is written to the keychain, an empty one too; the same key again writes nothing. A
    // failed write keeps the key in memory and sets keychainError.
    void setApiKey(const QString& key);

    bool isTesting() const { return m_isTesting; }
    // The last test's outcome for the settings page; a null string when there is none.
    QString testResult() const { return m_testResult; }
    bool testOK() const { return m_testOK; }
    QStringList installedModels() const { return m_installedModels; }
    bool isLoadingModels() const { return m_isLoadingModels; }
    // Why the last keychain write failed; empty after a success.
    QString keychainError() const { return m_keychainError; }

    bool isConfigured() const;
    AIProviderConfig config() const;

    void apply(const AIProviderPreset& preset);
    void refreshModels();
    void testConnection();

Q_SIGNALS:
    void providerIDChanged();
    void baseURLChanged();
    void modelChanged();
    void apiKeyChanged();
    void isTestingChanged();
    void testResultChanged();
    void testOKChanged();
    void installedModelsChanged();
    void isLoadingModelsChanged();
    void keychainErrorChanged();

private:
    bool isCloudChosen() const;
    void setTesting(bool on);
    void setTestOutcome(bool ok, const QString& result);
    void setInstalledModels(const QStringList& models);
    void setLoadingModels(bool on);

    Preferences& m_preferences;
    AIService& m_service;
    std::function<QString()> m_accountToken;
    QString m_providerID;
    QString m_baseURL;
    QString m_model;
    QString m_apiKey;
    bool m_isTesting = false;
    QString m_testResult;
    bool m_testOK = false;
    QStringList m_installedModels;
    bool m_isLoadingModels = false;
    QString m_keychainError;
};

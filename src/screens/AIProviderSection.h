#pragma once

#include "interface/kit/UICard.h"

#include <QList>

class AIInputField;
class AIProviderStore;
class AccountStore;
class ActivitySpinner;
class CircleSymbolButton;
class PlainLabel;
class PresetChip;
class ProxyCard;
class UIDropdownPicker;
class UIOutlineButton;

// The AI provider card of the settings page: the presets as chips, the cloud service as a card that
// stays locked until the account is connected, the chosen provider's fields (base URL, API key, model,
// or the local server's installed models) and the connection test. It keeps nothing of its own: every
// edit goes to the provider store at once and everything shown is read back from the two stores.
class AIProviderSection : public UICard {
    Q_OBJECT
public:
    AIProviderSection(AIProviderStore& store, AccountStore& account, QWidget* parent = nullptr);

    // For tests: the parts by their role.
    const QList<PresetChip*>& chips() const { return m_chips; }
    ProxyCard* proxyCard() const { return m_proxy; }
    QWidget* cloudTexts() const { return m_cloudTexts; }
    QWidget* providerFields() const { return m_fields; }
    AIInputField* baseURLField() const { return m_baseURL; }
    AIInputField* apiKeyField() const { return m_apiKey; }
    PlainLabel* keychainErrorLabel() const { return m_keychainError; }
    AIInputField* modelField() const { return m_model; }
    QWidget* localModelField() const { return m_localModel; }
    UIDropdownPicker* localModelPicker() const { return m_localPicker; }
    CircleSymbolButton* refreshModelsButton() const { return m_refresh; }
    PlainLabel* noModelsHint() const { return m_noModels; }
    UIOutlineButton* testButton() const { return m_testButton; }
    ActivitySpinner* testSpinner() const { return m_testSpinner; }
    PlainLabel* testResultLabel() const { return m_testResult; }

private:
    QWidget* buildFields();
    QWidget* buildLocalModelField();
    QWidget* buildTestRow();
    void refreshSelection();
    void refreshFields();
    void refreshLocalModels();
    void refreshTest();
    void refreshKeychainError();
    void localFieldShown();

    AIProviderStore& m_store;
    AccountStore& m_account;
    QList<PresetChip*> m_chips;
    ProxyCard* m_proxy = nullptr;
    QWidget* m_cloudTexts = nullptr;
    QWidget* m_fields = nullptr;
    AIInputField* m_baseURL = nullptr;
    AIInputField* m_apiKey = nullptr;
    PlainLabel* m_keychainError = nullptr;
    AIInputField* m_model = nullptr;
    QWidget* m_localModel = nullptr;
    UIDropdownPicker* m_localPicker = nullptr;
    CircleSymbolButton* m_refresh = nullptr;
    PlainLabel* m_noModels = nullptr;
    UIOutlineButton* m_testButton = nullptr;
    ActivitySpinner* m_testSpinner = nullptr;
    PlainLabel* m_testResult = nullptr;
};

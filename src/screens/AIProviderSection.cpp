/*
 * Builds the settings card in which a provider is chosen, set up and tested, and keeps its widgets
 * in step with AIProviderStore and AccountStore. Clicks and edits go to the store, and its change
 * signals come back to the refresh methods or to a field's setText. Each refresh method reads the
 * state it needs afresh from the stores, so it can run at any time and in any order once the
 * widgets exist. For a proxy preset the card swaps the editable fields for explanatory texts, and
 * for Ollama it swaps the model text field for a picker.
 */
#include "screens/AIProviderSection.h"

#include "ai/AIProviderStore.h"
#include "ai/AccountStore.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UIOutlineButton.h"
#include "screens/AIInputField.h"
#include "screens/ActivitySpinner.h"
#include "screens/CircleSymbolButton.h"
#include "screens/PresetChip.h"
#include "screens/ProxyCard.h"
#include "screens/SettingsParts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace SettingsParts;

namespace {

PlainLabel* explanation(const QString& text)
{
    PlainLabel* l = rowSubtitle(text);
    return l;
}

// Tells when a widget comes on screen.
class ShowWatcher : public QObject {
public:
    // The watched widget becomes the parent, so the filter lives as long as the widget and the
    // caller need not keep the pointer.
    ShowWatcher(QWidget* watched, std::function<void()> onShow)
        : QObject(watched)
        , m_onShow(std::move(onShow))
    {
        watched->installEventFilter(this);
    }

protected:
    // A child widget gets Show once its ancestors are visible too, so making it visible inside a
    // hidden parent does not call m_onShow yet. Returning false lets the event go on to the
    // widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_onShow();
        return false;
    }

private:
    std::function<void()> m_onShow;
};

} // namespace

// Keeps references to both stores, so they must outlive the section. The order matters: widgets
// are created first, then the store signals are connected, then everything is filled in once.
AIProviderSection::AIProviderSection(AIProviderStore& store, AccountStore& account, QWidget* parent)
    : UICard(nullptr, parent)
    , m_store(store)
    , m_account(account)
{
    setObjectName(QStringLiteral("aiProviderCard"));
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    v->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "ИИ-ПРОВАЙДЕР")));
    v->addWidget(explanation(QCoreApplication::translate("Brimvel",
        "BYO-ключ. Транскрипция уходит напрямую в ваш OpenAI-совместимый сервис — Бримвел не "
        "выступает оператором данных.")));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Holds the first proxy preset, which gets its own card below the grid. Further proxy presets
    // are skipped, and none of them gets a chip.
    std::optional<AIProviderPreset> cloud;
    for (const AIProviderPreset& preset : AIProviderPresets::all()) {
        if (preset.isProxy) {
            if (!cloud)
                cloud = preset;
            continue;
        }
        auto* chip = new PresetChip(preset);
        // Counts the chips made so far rather than the presets seen, so a skipped proxy leaves no
        // hole in the two columns: index 3 lands in row 1, column 1.
        const int index = int(m_chips.size());
        grid->addWidget(chip, index / 2, index % 2);
        // The preset is captured as a copy, because the loop's reference is gone by the time of a
        // click.
        connect(chip, &QAbstractButton::clicked, this, [this, preset] { m_store.apply(preset); });
        m_chips << chip;
    }
    v->addLayout(grid);

    // Without a proxy preset no card is made, which is why refreshSelection tests m_proxy before
    // using it.
    if (cloud) {
        m_proxy = new ProxyCard(*cloud);
        const AIProviderPreset preset = *cloud;
        // The card stays clickable while locked; only a connected account lets it choose the service.
        connect(m_proxy, &QAbstractButton::clicked, this, [this, preset] {
            // The status is read at the moment of the click, so a change of the account needs no
            // new connection here.
            if (m_account.status().kind() == AccountStatus::Kind::Connected)
                m_store.apply(preset);
        });
        v->addWidget(m_proxy);
    }

    m_cloudTexts = new QWidget;
    auto* cv = new QVBoxLayout(m_cloudTexts);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(16);
    cv->addWidget(explanation(QCoreApplication::translate("Brimvel",
        "Авторизуйтесь на сайте, скопируйте токен авторизации и вставьте его в раздел Аккаунт "
        "ниже для активации. Запросы отправляются через наш сервер.")));
    auto* info = new QHBoxLayout;
    info->setSpacing(8);
    auto* infoIcon = new SymbolView(QStringLiteral("info.circle"), 11, Palette::uiMidGray());
    infoIcon->setFixedSize(12, 12);
    info->addWidget(infoIcon, 0, Qt::AlignVCenter);
    info->addWidget(label(QCoreApplication::translate("Brimvel", "Модель выбирается на сайте — по подписке."), 12,
                        QFont::Normal, Palette::uiMidGray()),
        1);
    cv->addLayout(info);
    v->addWidget(m_cloudTexts);
    v->addWidget(buildFields());
    setContent(content);

    // A new provider changes both which chip or card is marked and which fields are shown.
    connect(&m_store, &AIProviderStore::providerIDChanged, this, [this] {
        refreshSelection();
        refreshFields();
    });
    connect(&m_account, &AccountStore::statusChanged, this, &AIProviderSection::refreshSelection);
    // Typing comes back here too: edited sets the store, the store reports the change, and setText
    // finds the same text and leaves the cursor where it is. If the store held a different text,
    // the field would take that one.
    connect(&m_store, &AIProviderStore::baseURLChanged, this, [this] { m_baseURL->setText(m_store.baseURL()); });
    connect(&m_store, &AIProviderStore::apiKeyChanged, this, [this] { m_apiKey->setText(m_store.apiKey()); });
    // The model is shown in two places, the text field and the picker. Both are updated whichever
    // is visible, so switching provider never uncovers an old value.
    connect(&m_store, &AIProviderStore::modelChanged, this, [this] {
        m_model->setText(m_store.model());
        refreshLocalModels();
    });
    connect(&m_store, &AIProviderStore::installedModelsChanged, this, &AIProviderSection::refreshLocalModels);
    connect(&m_store, &AIProviderStore::isLoadingModelsChanged, this, &AIProviderSection::refreshLocalModels);
    connect(&m_store, &AIProviderStore::isTestingChanged, this, &AIProviderSection::refreshTest);
    connect(&m_store, &AIProviderStore::testResultChanged, this, &AIProviderSection::refreshTest);
    connect(&m_store, &AIProviderStore::testOKChanged, this, &AIProviderSection::refreshTest);
    connect(&m_store, &AIProviderStore::keychainErrorChanged, this, &AIProviderSection::refreshKeychainError);

    // The signals tell of later changes alone, so the present state is loaded by hand. These lines
    // need the widgets that buildFields created.
    m_baseURL->setText(m_store.baseURL());
    m_apiKey->setText(m_store.apiKey());
    m_model->setText(m_store.model());
    refreshSelection();
    refreshFields();
    refreshLocalModels();
    refreshTest();
    refreshKeychainError();
}

// Returns the container that refreshFields hides as a whole for a proxy preset. It also sets the
// field pointers that the constructor and the refresh methods use without a null check, so it must
// run before them.
QWidget* AIProviderSection::buildFields()
{
    m_fields = new QWidget;
    auto* v = new QVBoxLayout(m_fields);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    // The lookup may find nothing, and then the placeholder is empty. The hint is set once and
    // stays the same when another provider is chosen.
    const auto openai = AIProviderPresets::preset(QStringLiteral("openai"));
    m_baseURL = new AIInputField(QStringLiteral("Base URL"), openai ? openai->baseURL : QString(), false);
    connect(m_baseURL, &AIInputField::edited, this, [this](const QString& text) { m_store.setBaseURL(text); });
    v->addWidget(m_baseURL);

    // The key field hides its characters, and the key it holds goes nowhere but the store, which keeps it
    // in the keychain only; a write the keychain refused is told under the field.
    auto* keyBlock = new QWidget;
    auto* kv = new QVBoxLayout(keyBlock);
    kv->setContentsMargins(0, 0, 0, 0);
    kv->setSpacing(4);
    m_apiKey = new AIInputField(QCoreApplication::translate("Brimvel", "API-ключ"), QStringLiteral("sk-…"), true);
    connect(m_apiKey, &AIInputField::edited, this, [this](const QString& text) { m_store.setApiKey(text); });
    kv->addWidget(m_apiKey);
    m_keychainError = label(QString(), 11, QFont::Normal, Palette::uiEmber());
    kv->addWidget(m_keychainError);
    v->addWidget(keyBlock);

    m_model = new AIInputField(QCoreApplication::translate("Brimvel", "Модель"), QStringLiteral("gpt-4o-mini"), false);
    connect(m_model, &AIInputField::edited, this, [this](const QString& text) { m_store.setModel(text); });
    // Both model inputs go into the layout, and refreshFields shows one of them at a time.
    v->addWidget(m_model);
    v->addWidget(buildLocalModelField());
    v->addWidget(buildTestRow());
    return m_fields;
}

// Builds the model picker with its refresh button and the hint for an empty list. The options come
// later from refreshLocalModels.
QWidget* AIProviderSection::buildLocalModelField()
{
    m_localModel = new QWidget;
    auto* v = new QVBoxLayout(m_localModel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(label(QCoreApplication::translate("Brimvel", "Модель"), 11, QFont::Medium, Palette::uiMidGray()));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_localPicker = new UIDropdownPicker;
    m_localPicker->setTriggerWidth(std::nullopt);
    m_localPicker->setFullWidth(true);
    m_localPicker->setMinWidth(180);
    // A pick goes through the store, whose modelChanged then rebuilds the options and the
    // selection, so the picker ends up showing what the store holds.
    connect(m_localPicker, &UIDropdownPicker::picked, this,
        [this](const QVariant& value) { m_store.setModel(value.toString()); });
    row->addWidget(m_localPicker, 1, Qt::AlignVCenter);
    m_refresh
        = new CircleSymbolButton(QStringLiteral("arrow.clockwise"), 12, Palette::uiInk(), Palette::uiPaper(), true, 28);
    m_refresh->setToolTip(QCoreApplication::translate("Brimvel", "Обновить список моделей"));
    // The button shows a symbol without text, so assistive tools need a name for it.
    m_refresh->setAccessibleName(m_refresh->toolTip());
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_store.refreshModels(); });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    v->addLayout(row);
    m_noModels
        = rowSubtitle(QCoreApplication::translate("Brimvel", "Нет скачанных моделей — запустите Ollama и нажмите ↻"));
    v->addWidget(m_noModels);
    // Coming on screen with nothing listed and nothing being fetched asks the server once. The check
    // waits for the turn of the event loop, so a preset just applied (which fetches by itself) is not
    // asked twice.
    new ShowWatcher(m_localModel, [this] { QTimer::singleShot(0, this, &AIProviderSection::localFieldShown); });
    return m_localModel;
}

// Runs one turn of the event loop after the field was shown, so everything is checked again: by
// then the field may be hidden or a fetch may be under way. If the server answers with an empty
// list, this method does not ask again until the field is next shown, so it cannot loop.
void AIProviderSection::localFieldShown()
{
    if (m_localModel->isVisible() && m_store.installedModels().isEmpty() && !m_store.isLoadingModels())
        m_store.refreshModels();
}

// The spinner and the result label get their visibility from refreshTest, so the row shows nothing
// meaningful until that has run.
QWidget* AIProviderSection::buildTestRow()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    m_testButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Проверить"));
    connect(m_testButton, &QAbstractButton::clicked, this, [this] { m_store.testConnection(); });
    h->addWidget(m_testButton, 0, Qt::AlignVCenter);
    m_testSpinner = new ActivitySpinner(16);
    h->addWidget(m_testSpinner, 0, Qt::AlignVCenter);
    m_testResult = label(QString(), 12, QFont::Medium, Palette::uiSuccess());
    m_testResult->setMaximumLines(2);
    h->addWidget(m_testResult, 1, Qt::AlignVCenter);
    // Takes the room while there is no result, so the button stays at the leading edge.
    h->addStretch(0);
    return w;
}

// Runs on a change of provider or of account status. Selection is by id, so a provider ID that
// matches no preset leaves every chip unmarked. The proxy card also learns whether the account is
// connected, the same condition its click handler tests.
void AIProviderSection::refreshSelection()
{
    for (PresetChip* chip : std::as_const(m_chips))
        chip->setSelected(chip->preset().id == m_store.providerID());
    if (m_proxy)
        m_proxy->setState(
            m_proxy->preset().id == m_store.providerID(), m_account.status().kind() == AccountStatus::Kind::Connected);
}

void AIProviderSection::refreshFields()
{
    // An ID without a preset counts as not being a proxy, so the editable fields stay available
    // for it.
    const auto preset = AIProviderPresets::preset(m_store.providerID());
    const bool cloud = preset && preset->isProxy;
    m_cloudTexts->setVisible(cloud);
    m_fields->setVisible(!cloud);
    const bool local = m_store.providerID() == AIProviderPresets::ollamaID;
    // For a proxy this still sets the two model inputs, but neither can be seen because their
    // parent m_fields is hidden.
    m_model->setVisible(!local);
    m_localModel->setVisible(local);
}

// Rebuilds the picker from the store on a change of the model, the installed list or the loading
// state. With "a" chosen and "b", "c" installed it offers a, b, c; with "a", "b" installed it
// offers a, b, without a duplicate.
void AIProviderSection::refreshLocalModels()
{
    const QString current = m_store.model();
    const QStringList installed = m_store.installedModels();
    QList<UIDropdownOption> options;
    // The chosen model stays on offer, first, even when the server no longer lists it.
    if (!current.isEmpty() && !installed.contains(current))
        options << UIDropdownOption { current, {}, current };
    for (const QString& name : installed)
        options << UIDropdownOption { name, {}, name };
    // The options go in before the selection, so a non-empty current model is already among them
    // when it is selected.
    m_localPicker->setOptions(options);
    m_localPicker->setSelection(current);
    const bool loading = m_store.isLoadingModels();
    m_refresh->setBusy(loading);
    // Looks at the installed list rather than the options, so the hint appears even when the
    // picker still offers the chosen model. It stays hidden while loading, when an empty list
    // proves nothing yet.
    m_noModels->setVisible(installed.isEmpty() && !loading);
}

// Three store signals lead here, so it may run several times for one test, each time with whatever
// the store holds at that point.
void AIProviderSection::refreshTest()
{
    const bool testing = m_store.isTesting();
    m_testButton->setEnabled(!testing);
    m_testSpinner->setVisible(testing);
    const QString result = m_store.testResult();
    // A null string means there is no result. An empty string that is not null would keep the
    // label visible, so the test must not become isEmpty.
    m_testResult->setVisible(!result.isNull());
    m_testResult->setText(result);
    m_testResult->setColor(m_store.testOK() ? Palette::uiSuccess() : Palette::uiEmber());
}

// An empty message means there is no error, and the label is then hidden so that it takes no room
// under the key field.
void AIProviderSection::refreshKeychainError()
{
    const QString error = m_store.keychainError();
    m_keychainError->setText(error);
    m_keychainError->setVisible(!error.isEmpty());
}

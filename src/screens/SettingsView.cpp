/*
 * Builds the settings page as a scrolling column of cards and keeps its controls in step with the
 * stores. A user's change goes from a control into a store, and the store's change signal brings
 * the value back through a refresh method or a bound switch, so changes made elsewhere show up
 * too. The card builders run once, from the constructor, and the refresh methods rely on the
 * widgets those builders create. The about, log and erase dialogs are opened on demand, one of
 * each at a time, and delete themselves on closing.
 */
#include "screens/SettingsView.h"

#include "app/AppLanguage.h"
#include "app/HotKeyMode.h"
#include "app/HotKeySettings.h"
#include "app/LanguageSettings.h"
#include "app/PermissionManager.h"
#include "common/AppEvents.h"
#include "common/AppLogger.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "dictation/MicrophoneMode.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/ModelStore.h"
#include "dictation/RecognitionModel.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UICard.h"
#include "interface/kit/UIDestructiveButton.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UIOutlineButton.h"
#include "screens/AIProviderSection.h"
#include "screens/AboutView.h"
#include "screens/AccountSection.h"
#include "screens/ActiveModelStatusRow.h"
#include "screens/LogsView.h"
#include "screens/SettingsParts.h"
#include "screens/ToggleSwitch.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace SettingsParts;

namespace {

// A card whose content is a vertical stack with the given spacing.
UICard* stackCard(int spacing, QVBoxLayout** stack)
{
    // The caller gets the card as the result and the layout to fill through the out parameter. The
    // layout belongs to the content widget, so it must not be deleted separately.
    auto* card = new UICard;
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    card->setContent(content);
    *stack = v;
    return card;
}

// A switch bound both ways to a boolean of the engine.
ToggleSwitch* boundSwitch(AudioCapture* engine, bool (AudioCapture::*read)() const, void (AudioCapture::*write)(bool),
    void (AudioCapture::*changed)(), QWidget* context)
{
    auto* s = new ToggleSwitch;
    // Set before the connections exist, so showing the initial value does not write it back to the
    // engine.
    s->setChecked((engine->*read)());
    // The engine must outlive the context widget, since the lambda holds a bare pointer to it.
    QObject::connect(s, &QAbstractButton::toggled, context, [engine, write](bool on) { (engine->*write)(on); });
    QObject::connect(engine, changed, s, [s, engine, read] {
        // Without the blocker, setChecked() would emit toggled and send the value just read
        // straight back into the engine's setter.
        const QSignalBlocker block(s);
        s->setChecked((engine->*read)());
    });
    return s;
}

// Returns an empty picker with no parent: the caller adds the options, the selection and the
// connection, and row() later puts it into a layout.
UIDropdownPicker* picker(int width)
{
    auto* p = new UIDropdownPicker;
    p->setTriggerWidth(width);
    p->setMinWidth(180);
    p->setFullWidth(false);
    return p;
}

} // namespace

// Needs every store pointer except the logger to be set already, because the cards and sections
// read them during construction; the logger is first used in openLogs(). The stores must also
// outlive the page, which keeps pointers and references to them.
SettingsView::SettingsView(const ScreenStores& stores, QWidget* parent)
    : QWidget(parent)
    , m_stores(stores)
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("settingsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    Kit::applyPalette(m_scroll);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(20);
    stack->addWidget(languageCard());
    stack->addWidget(generalCard());
    stack->addWidget(controlCard());
    stack->addWidget(microphoneCard());
    stack->addWidget(engineCard());
    m_aiProvider = new AIProviderSection(*m_stores.aiProvider, *m_stores.account);
    stack->addWidget(m_aiProvider);
    m_account = new AccountSection(*m_stores.account, m_stores.openUrl);
    stack->addWidget(m_account);
    stack->addWidget(eraseCard());
    // Takes up the spare height in a tall window, so the cards stay at the top instead of
    // spreading out.
    stack->addStretch(1);
    // Hands the content to the scroll area, which owns it from here on. The layout is filled
    // first, as QScrollArea expects.
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    connect(&AppEvents::shared(), &AppEvents::scrollToAccount, this, &SettingsView::scrollToAccount);

    // A permission granted in the desktop's settings shows once the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // This only asks for a new check. The page itself reacts through
        // isAccessibilityGrantedChanged, connected in generalCard().
        if (state == Qt::ApplicationActive)
            m_stores.permissions->refreshPermissions();
    });
}

SettingsView::~SettingsView() = default;

// Glides the page to the account card. The position is taken relative to the scrolled content, so
// it does not depend on how far the page is scrolled now. With the card at 1800 and a scroll bar
// maximum of 1500 the target becomes 1500, and the card then sits below the top edge.
void SettingsView::scrollToAccount()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The card's top edge at the top of the visible area, as far as the page can scroll.
    const int target
        = std::clamp(m_account->mapTo(m_scroll->widget(), QPoint(0, 0)).y(), bar->minimum(), bar->maximum());
    // No start value is set, so the animation begins at the bar's current position. It frees
    // itself when it ends.
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* SettingsView::languageCard()
{
    m_language = picker(140);
    // Each option carries the language's raw value, which is what comes back in picked(). The two
    // language names are left untranslated so that a user can find their own language whatever the
    // interface shows.
    m_language->setOptions(
        { { QCoreApplication::translate("Brimvel", "Система"), {}, AppLanguages::rawValue(AppLanguage::System) },
            { QStringLiteral("Русский"), {}, AppLanguages::rawValue(AppLanguage::Ru) },
            { QStringLiteral("English"), {}, AppLanguages::rawValue(AppLanguage::En) } });
    // The stored string is converted to the enum and back, so the selection is a value in the form
    // the options use, not the raw text from the store.
    auto refresh = [this] {
        m_language->setSelection(AppLanguages::rawValue(AppLanguages::fromRawValue(m_stores.language->rawLanguage())));
    };
    refresh();
    connect(m_stores.language, &LanguageSettings::rawLanguageChanged, this, refresh);
    // Only passes the choice on to the store; the subtitle announces the restart, but this page
    // does not perform it.
    connect(m_language, &UIDropdownPicker::picked, this,
        [this](const QVariant& v) { m_stores.language->select(AppLanguages::fromRawValue(v.toString())); });
    auto* card = new UICard(
        row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Язык приложения")),
                rowSubtitle(QCoreApplication::translate("Brimvel", "Приложение перезапустится автоматически"))),
            { m_language }));
    return card;
}

QWidget* SettingsView::generalCard()
{
    QVBoxLayout* v;
    auto* card = stackCard(16, &v);
    AudioCapture* e = m_stores.engine;
    v->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "ОСНОВНЫЕ")));

    // The pattern for the engine's switches in this card: getter, setter and change signal must
    // belong to the same setting, and the compiler cannot tell when they do not, since the
    // signatures are alike.
    m_launch = boundSwitch(e, &AudioCapture::launchAtLoginEnabled, &AudioCapture::setLaunchAtLoginEnabled,
        &AudioCapture::launchAtLoginEnabledChanged, this);
    v->addWidget(row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Запуск при входе")),
                         rowSubtitle(QCoreApplication::translate("Brimvel", "Автоматически открывать в строке меню"))),
        { m_launch }));
    v->addWidget(new Divider);

    // Automatic pasting: its switch while the desktop lets us type into other windows, else the
    // button that asks for it. The stored choice is left alone either way.
    auto* titleLine = new QWidget;
    auto* th = new QHBoxLayout(titleLine);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    th->addWidget(rowTitle(QCoreApplication::translate("Brimvel", "Авто-вставка текста")));
    m_accessibilityTag
        = label(QCoreApplication::translate("Brimvel", "Разрешите доступ"), 10, QFont::Bold, Palette::uiWarn());
    th->addWidget(m_accessibilityTag);
    th->addStretch(1);
    // Left empty here because the text depends on the permission; refreshAccessibility() fills it
    // in.
    m_autoPasteSubtitle = rowSubtitle(QString());
    m_autoPaste = boundSwitch(e, &AudioCapture::autoPasteEnabled, &AudioCapture::setAutoPasteEnabled,
        &AudioCapture::autoPasteEnabledChanged, this);
    m_accessibilityButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Настройки"));
    connect(m_accessibilityButton, &QAbstractButton::clicked, this,
        [this] { m_stores.permissions->requestAccessibilityPermission(); });
    // Both controls go into the same row, and refreshAccessibility() keeps exactly one of them
    // visible.
    v->addWidget(row(titleStack(titleLine, m_autoPasteSubtitle), { m_autoPaste, m_accessibilityButton }));
    connect(m_stores.permissions, &PermissionManager::isAccessibilityGrantedChanged, this,
        &SettingsView::refreshAccessibility);
    // Must come after the row is built: the call shows widgets, and a widget that has no parent
    // yet would open as a separate window.
    refreshAccessibility();
    v->addWidget(new Divider);

    m_copy = boundSwitch(e, &AudioCapture::copyTranscriptionEnabled, &AudioCapture::setCopyTranscriptionEnabled,
        &AudioCapture::copyTranscriptionEnabledChanged, this);
    // This row has only a title and no subtitle, and the switch carries no text, so the title is
    // repeated as its accessible name.
    m_copy->setAccessibleName(QCoreApplication::translate("Brimvel", "Копировать расшифровку в буфер обмена"));
    v->addWidget(
        row(rowTitle(QCoreApplication::translate("Brimvel", "Копировать расшифровку в буфер обмена")), { m_copy }));
    v->addWidget(new Divider);

    m_autoOpen = boundSwitch(e, &AudioCapture::autoOpenNoteEnabled, &AudioCapture::setAutoOpenNoteEnabled,
        &AudioCapture::autoOpenNoteEnabledChanged, this);
    v->addWidget(row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Сразу открывать в истории")),
                         rowSubtitle(QCoreApplication::translate(
                             "Brimvel", "Автоматически открывать свежую заметку по завершении расшифровки"))),
        { m_autoOpen }));
    v->addWidget(new Divider);

    m_analytics = boundSwitch(e, &AudioCapture::analyticsEnabled, &AudioCapture::setAnalyticsEnabled,
        &AudioCapture::analyticsEnabledChanged, this);
    v->addWidget(row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Делиться аналитикой")),
                         rowSubtitle(QCoreApplication::translate(
                             "Brimvel", "Автоматическая отправка анонимных метрик производительности"))),
        { m_analytics }));
    v->addWidget(new Divider);

    m_sound = boundSwitch(
        e, &AudioCapture::soundEnabled, &AudioCapture::setSoundEnabled, &AudioCapture::soundEnabledChanged, this);
    v->addWidget(row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Системные звуки")),
                         rowSubtitle(QCoreApplication::translate(
                             "Brimvel", "Акустический отклик при активации, копировании и ошибках"))),
        { m_sound }));
    return card;
}

// Shows either the granted or the missing state across four widgets at once: with access, the
// switch and the usual subtitle; without it, the tag, the instruction and the button. Hiding the
// switch does not toggle it, and it goes on following the engine through its binding.
void SettingsView::refreshAccessibility()
{
    const bool granted = m_stores.permissions->isAccessibilityGranted();
    m_accessibilityTag->setVisible(!granted);
    m_autoPasteSubtitle->setText(granted
            ? QCoreApplication::translate("Brimvel", "Печатать расшифровку прямо в место курсора")
            : QCoreApplication::translate("Brimvel", "Выдайте доступ в Универсальном доступе macOS"));
    m_autoPaste->setVisible(granted);
    m_accessibilityButton->setVisible(!granted);
}

QWidget* SettingsView::controlCard()
{
    QVBoxLayout* v;
    auto* card = stackCard(14, &v);
    HotKeySettings* hk = m_stores.hotKey;
    v->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "УПРАВЛЕНИЕ")));

    // The hint, badge and button start out empty; refreshHotKey() gives them their content once
    // they are in the row.
    m_hotKeyHint = rowSubtitle(QString());
    m_hotKeyBadge = new UIBadge;
    m_hotKeyButton = new UIOutlineButton(QString());
    // Decides by the capture state at the moment of the press.
    connect(m_hotKeyButton, &QAbstractButton::clicked, this, [hk] {
        if (hk->isCapturing())
            hk->endCapture();
        else
            hk->beginCapture();
    });
    v->addWidget(row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Горячая клавиша")), m_hotKeyHint),
        { m_hotKeyBadge, m_hotKeyButton }));
    // Three signals lead to one method that reads the whole state afresh, so the order in which
    // they arrive does not matter.
    connect(hk, &HotKeySettings::isCapturingChanged, this, &SettingsView::refreshHotKey);
    connect(hk, &HotKeySettings::isTakenChanged, this, &SettingsView::refreshHotKey);
    connect(hk, &HotKeySettings::hotKeyNameChanged, this, &SettingsView::refreshHotKey);
    // Comes after the row for the same reason as in generalCard(): the hint may be shown here and
    // needs a parent by then.
    refreshHotKey();
    v->addWidget(new Divider);

    m_mode = picker(160);
    QList<UIDropdownOption> modes;
    // The title is translated for display, while the raw value identifies the mode, so the
    // interface language never affects what is stored.
    for (HotKeyMode m : HotKeyModes::all())
        modes << UIDropdownOption { QCoreApplication::translate("Brimvel", HotKeyModes::titleKey(m)), {},
            HotKeyModes::rawValue(m) };
    m_mode->setOptions(modes);
    m_mode->setSelection(HotKeyModes::rawValue(hk->mode()));
    connect(m_mode, &UIDropdownPicker::picked, this,
        [hk](const QVariant& v) { hk->setMode(HotKeyModes::fromRawValue(v.toString())); });
    // Covers mode changes made outside this picker, which would otherwise go on showing the old
    // mode.
    connect(hk, &HotKeySettings::modeChanged, this,
        [this, hk] { m_mode->setSelection(HotKeyModes::rawValue(hk->mode())); });
    v->addWidget(row(rowTitle(QCoreApplication::translate("Brimvel", "Режим диктовки")), { m_mode }));
    v->addWidget(new Divider);
    // An indication only: the badge is not connected to anything on this page.
    v->addWidget(
        row(rowTitle(QCoreApplication::translate("Brimvel", "Отмена записи")), { new UIBadge(QStringLiteral("ESC")) }));
    return card;
}

// Chooses among three states, with capturing checked first. If the key is taken and the user
// starts a new capture, the hint asks for a key instead of warning about the old one; the warning
// returns if the key is still taken when the capture ends.
void SettingsView::refreshHotKey()
{
    HotKeySettings* hk = m_stores.hotKey;
    if (hk->isCapturing()) {
        // This is a key into the string tables rather than readable text, so each language needs
        // an entry, or the key itself appears on the page.
        m_hotKeyHint->setText(QCoreApplication::translate("Brimvel", "HotKey.Capture"));
        m_hotKeyHint->setColor(Palette::uiMidGray());
        m_hotKeyHint->show();
    } else if (hk->isTaken()) {
        m_hotKeyHint->setText(QCoreApplication::translate("Brimvel", "HotKey.Taken"));
        m_hotKeyHint->setColor(Palette::uiWarn());
        m_hotKeyHint->show();
    } else {
        m_hotKeyHint->setText(QString());
        // Hidden rather than just emptied, so the layout leaves no gap and the title is centred in
        // the row alone.
        m_hotKeyHint->hide();
    }
    // During a capture the badge shows an ellipsis in place of the current key, and the button,
    // whose click then ends the capture, reads as cancel.
    m_hotKeyBadge->setText(hk->isCapturing() ? QStringLiteral("…") : hk->hotKeyName());
    m_hotKeyButton->setText(hk->isCapturing() ? QCoreApplication::translate("Brimvel", "Отмена")
                                              : QCoreApplication::translate("Brimvel", "Изменить"));
}

QWidget* SettingsView::microphoneCard()
{
    QVBoxLayout* v;
    auto* card = stackCard(14, &v);
    MicrophoneStore* mic = m_stores.microphones;
    v->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "МИКРОФОН")));
    m_micMode = picker(220);
    QList<UIDropdownOption> modes;
    for (MicrophoneMode m : MicrophoneModes::allCases())
        modes << UIDropdownOption { QCoreApplication::translate("Brimvel", MicrophoneModes::displayKey(m)), {},
            MicrophoneModes::rawValue(m) };
    m_micMode->setOptions(modes);
    // The raw value may not match a mode, in which case the optional is empty and the store keeps
    // its present mode.
    connect(m_micMode, &UIDropdownPicker::picked, this, [mic](const QVariant& v) {
        if (const auto m = MicrophoneModes::fromRawValue(v.toString()))
            mic->setMode(*m);
    });
    v->addWidget(
        row(titleStack(rowTitle(QCoreApplication::translate("Brimvel", "Микрофон записи")),
                rowSubtitle(QCoreApplication::translate("Brimvel", "Устройство, с которого Бримвел пишет звук"))),
            { m_micMode }));
    // Kept as a member because the divider has to disappear together with the device row;
    // otherwise the card would end in a stray line.
    m_deviceDivider = new Divider;
    v->addWidget(m_deviceDivider);
    m_device = picker(220);
    connect(m_device, &UIDropdownPicker::picked, this,
        [mic](const QVariant& v) { mic->setSpecificDeviceUID(v.toString()); });
    // Keeping the whole row lets the label and the picker be hidden with one call.
    m_deviceRow = row(rowTitle(QCoreApplication::translate("Brimvel", "Устройство")), { m_device });
    v->addWidget(m_deviceRow);
    connect(mic, &MicrophoneStore::modeChanged, this, &SettingsView::refreshMicrophone);
    connect(mic, &MicrophoneStore::specificDeviceUIDChanged, this, &SettingsView::refreshMicrophone);
    connect(mic, &MicrophoneStore::devicesChanged, this, &SettingsView::refreshMicrophone);
    // Sets the first selection, fills the device list and decides whether the device row shows. It
    // runs after the row is in the card, so showing it cannot open a window.
    refreshMicrophone();
    return card;
}

// Handles a change of mode, of chosen device or of the device list in the same way, by reading
// everything again. The device list is rebuilt even while its row is hidden, so it is current when
// the user switches to a specific device.
void SettingsView::refreshMicrophone()
{
    MicrophoneStore* mic = m_stores.microphones;
    m_micMode->setSelection(MicrophoneModes::rawValue(mic->mode()));
    const bool specific = mic->mode() == MicrophoneMode::Specific;
    m_deviceDivider->setVisible(specific);
    m_deviceRow->setVisible(specific);
    // Device names come from the sound server and are shown as they are.
    QList<UIDropdownOption> devices;
    // The uid identifies the device and the name is only displayed, so two microphones with the
    // same name remain separate choices.
    for (const MicrophoneDevice& d : mic->devices())
        devices << UIDropdownOption { d.name, {}, d.uid };
    // Options go in before the selection, so that the uid refers to the new list and not to the
    // previous one.
    m_device->setOptions(devices);
    m_device->setSelection(mic->specificDeviceUID());
}

QWidget* SettingsView::engineCard()
{
    QVBoxLayout* v;
    auto* card = stackCard(14, &v);
    v->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "ДВИЖОК И УСКОРЕНИЕ")));

    m_model = picker(200);
    QList<UIDropdownOption> models;
    // The options are read once, when the card is built; later store changes move only the
    // selection, through refreshModelPicker().
    for (const RecognitionModel& m : m_stores.models->models())
        models << UIDropdownOption { QCoreApplication::translate("Brimvel", m.name.toUtf8().constData()), {}, m.id };
    m_model->setOptions(models);
    // The choice only names the active model; a missing file is offered for download below.
    connect(m_model, &UIDropdownPicker::picked, this, [this](const QVariant& v) {
        m_stores.models->setActiveModelID(v.toString());
    });
    // The picker shows the active model as the store reports it, so a change made elsewhere
    // appears here as well.
    connect(m_stores.models, &ModelStore::changed, this, &SettingsView::refreshModelPicker);
    refreshModelPicker();
    v->addWidget(row(rowTitle(QCoreApplication::translate("Brimvel", "Языковая модель")), { m_model }));
    // Gets the store by reference and sits right under the picker, since it reports on the model
    // chosen there.
    m_modelRow = new ActiveModelStatusRow(*m_stores.models);
    v->addWidget(m_modelRow);

    v->addWidget(new Divider);
    // A fixed text, not a value read from the engine.
    v->addWidget(row(rowTitle(QCoreApplication::translate("Brimvel", "Аппаратное ускорение")),
        { label(
            QCoreApplication::translate("Brimvel", "Apple Metal (MTL0)"), 12, QFont::Normal, Palette::uiMidGray()) }));
    v->addWidget(new Divider);
    m_aboutButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Открыть"));
    connect(m_aboutButton, &QAbstractButton::clicked, this, &SettingsView::openAbout);
    v->addWidget(row(rowTitle(QCoreApplication::translate("Brimvel", "О программе Brimvel")), { m_aboutButton }));
    v->addWidget(new Divider);
    m_logsButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Открыть"));
    connect(m_logsButton, &QAbstractButton::clicked, this, &SettingsView::openLogs);
    v->addWidget(row(rowTitle(QCoreApplication::translate("Brimvel", "Логи приложения")), { m_logsButton }));
    return card;
}

void SettingsView::refreshModelPicker()
{
    m_model->setSelection(m_stores.models->activeModelID());
}

QWidget* SettingsView::eraseCard()
{
    auto* button = new UIDestructiveButton(QCoreApplication::translate("Brimvel", "Очистить"));
    m_eraseButton = button;
    // The button erases nothing itself; it opens the alert, whose confirm button does the work.
    connect(button, &QAbstractButton::clicked, this, &SettingsView::openClearHistoryAlert);
    return new UICard(row(
        titleStack(
            label(QCoreApplication::translate("Brimvel", "Стереть историю"), 13, QFont::Bold, Palette::uiEmber()),
            rowSubtitle(QCoreApplication::translate("Brimvel", "Безвозвратное удаление ВСЕХ заметок на устройстве"))),
        { button }));
}

void SettingsView::openAbout()
{
    // A further press while the sheet is open does nothing, so there are never two of them.
    if (m_about)
        return;
    m_about = new AboutView(m_stores.openUrl, this);
    // Closing deletes the sheet. No code here resets m_about, so the guard above counts on the
    // member turning null along with the object.
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the sheet modally and returns at once, so nothing after it may assume that the
    // user has finished.
    m_about->open();
}

void SettingsView::openLogs()
{
    if (m_logs)
        return;
    // The first use of the logger, which must be set by now because it is dereferenced. The sheet
    // follows the same lifetime rules as the one in openAbout().
    m_logs = new LogsView(*m_stores.logger, m_stores.openFile, this);
    m_logs->setAttribute(Qt::WA_DeleteOnClose);
    m_logs->open();
}

// Asks before erasing the history and returns without waiting for the answer. The erasing hangs on
// the confirm button's click alone, so every other way of closing the alert leaves the notes as
// they are.
void SettingsView::openClearHistoryAlert()
{
    if (m_alert)
        return;
    m_alert = new QMessageBox(this);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->setIcon(QMessageBox::Warning);
    m_alert->setText(QCoreApplication::translate("Brimvel", "Стереть всю историю?"));
    m_alert->setInformativeText(QCoreApplication::translate(
        "Brimvel", "Все сохраненные транскрипции будут удалены безвозвратно. Это действие нельзя отменить."));
    // Keeps Qt from guessing whether a translated text is rich text, so any markup characters in
    // it show literally.
    m_alert->setTextFormat(Qt::PlainText);
    QPushButton* cancel
        = m_alert->addButton(QCoreApplication::translate("Brimvel", "Отмена"), QMessageBox::RejectRole);
    QPushButton* erase
        = m_alert->addButton(QCoreApplication::translate("Brimvel", "Стереть"), QMessageBox::DestructiveRole);
    // Object names give the buttons a handle that stays the same in every interface language,
    // unlike their labels.
    cancel->setObjectName(QStringLiteral("eraseCancel"));
    erase->setObjectName(QStringLiteral("eraseConfirm"));
    // Erasing takes every note with its files: only a deliberate click may do it, never a stray Return.
    m_alert->setDefaultButton(cancel);
    // Names the button that Escape and closing the window stand for, so both count as a refusal.
    m_alert->setEscapeButton(cancel);
    AudioCapture* engine = m_stores.engine;
    // Captures the engine rather than reading it through the page. The message box closes by
    // itself after a click on either button.
    connect(erase, &QAbstractButton::clicked, this, [engine] { engine->clearAllHistory(); });
    m_alert->open();
}

// Callers must check for null: the alert exists only from openClearHistoryAlert() until it closes.
// The same goes for aboutSheet() and logsSheet() with their dialogs, and all three remain owned by
// the page.
QMessageBox* SettingsView::clearHistoryAlert() const
{
    return m_alert;
}

AboutView* SettingsView::aboutSheet() const
{
    return m_about;
}

LogsView* SettingsView::logsSheet() const
{
    return m_logs;
}

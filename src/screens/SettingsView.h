/*
 * Declares a page whose private builders each yield one card as a plain widget, while the controls
 * inside the cards stay reachable through member pointers. The refresh methods take no arguments,
 * so the state they show has to come from the stores or the system rather than from the caller.
 * The alert and the two sheets are tracked apart from the controls, since they come and go while
 * the page lives.
 */
#pragma once

#include "screens/ScreenStores.h"

#include <QPointer>
#include <QWidget>

// Only pointers to these classes appear below, so declaring the names is enough here. Code that
// calls into a control it got from a getter must include that control's own header.
class AIProviderSection;
class AccountSection;
class ActiveModelStatusRow;
class LogsView;
class AboutView;
class PlainLabel;
class QMessageBox;
class QScrollArea;
class ToggleSwitch;
class UIBadge;
class UIDropdownPicker;
class UIOutlineButton;
class QVBoxLayout;

// The settings tab: language, the general switches, the hot key and dictation mode, the microphone,
// the recognition model with the about and log rows, and the erasing of the history. Every control
// reads and writes a store; the page keeps only which sheet or alert is open.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(const ScreenStores& stores, QWidget* parent = nullptr);
    ~SettingsView() override;

    // For tests: the controls by their role.
    UIDropdownPicker* languagePicker() const { return m_language; }
    // These getters hand out the widgets the page itself uses, not copies, so a test that flips
    // one acts on the real page.
    ToggleSwitch* launchAtLoginSwitch() const { return m_launch; }
    ToggleSwitch* autoPasteSwitch() const { return m_autoPaste; }
    UIOutlineButton* accessibilityButton() const { return m_accessibilityButton; }
    PlainLabel* autoPasteSubtitle() const { return m_autoPasteSubtitle; }
    ToggleSwitch* copySwitch() const { return m_copy; }
    ToggleSwitch* autoOpenSwitch() const { return m_autoOpen; }
    ToggleSwitch* analyticsSwitch() const { return m_analytics; }
    ToggleSwitch* soundSwitch() const { return m_sound; }
    UIBadge* hotKeyBadge() const { return m_hotKeyBadge; }
    UIOutlineButton* hotKeyButton() const { return m_hotKeyButton; }
    PlainLabel* hotKeyHint() const { return m_hotKeyHint; }
    UIDropdownPicker* modePicker() const { return m_mode; }
    UIDropdownPicker* micModePicker() const { return m_micMode; }
    UIDropdownPicker* devicePicker() const { return m_device; }
    QWidget* deviceRow() const { return m_deviceRow; }
    UIDropdownPicker* modelPicker() const { return m_model; }
    ActiveModelStatusRow* modelStatusRow() const { return m_modelRow; }
    UIOutlineButton* aboutButton() const { return m_aboutButton; }
    UIOutlineButton* logsButton() const { return m_logsButton; }
    QWidget* eraseButton() const { return m_eraseButton; }
    // These three cannot be written inline like their neighbours: reading a QPointer casts down
    // from QObject, which needs the complete class, and here the classes are only declared.
    QMessageBox* clearHistoryAlert() const;
    AboutView* aboutSheet() const;
    LogsView* logsSheet() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    AIProviderSection* aiProviderCard() const { return m_aiProvider; }
    AccountSection* accountCard() const { return m_account; }
    // Brings the account card to the top of the visible area (0.25 s, easing out).
    void scrollToAccount();

private:
    QWidget* languageCard();
    QWidget* generalCard();
    QWidget* controlCard();
    QWidget* microphoneCard();
    QWidget* engineCard();
    QWidget* eraseCard();
    void refreshAccessibility();
    void refreshHotKey();
    void refreshMicrophone();
    void refreshModelPicker();
    void openAbout();
    void openLogs();
    void openClearHistoryAlert();

    // A member object rather than a reference, so the struct given to the constructor need not
    // outlive the page.
    ScreenStores m_stores;
    // The control pointers start as null, so a refresh method must not run before the card holding
    // its control has been built.
    QScrollArea* m_scroll = nullptr;
    UIDropdownPicker* m_language = nullptr;
    ToggleSwitch* m_launch = nullptr;
    ToggleSwitch* m_autoPaste = nullptr;
    QWidget* m_accessibilityTag = nullptr;
    UIOutlineButton* m_accessibilityButton = nullptr;
    PlainLabel* m_autoPasteSubtitle = nullptr;
    ToggleSwitch* m_copy = nullptr;
    ToggleSwitch* m_autoOpen = nullptr;
    ToggleSwitch* m_analytics = nullptr;
    ToggleSwitch* m_sound = nullptr;
    PlainLabel* m_hotKeyHint = nullptr;
    UIBadge* m_hotKeyBadge = nullptr;
    UIOutlineButton* m_hotKeyButton = nullptr;
    UIDropdownPicker* m_mode = nullptr;
    UIDropdownPicker* m_micMode = nullptr;
    QWidget* m_deviceRow = nullptr;
    QWidget* m_deviceDivider = nullptr;
    UIDropdownPicker* m_device = nullptr;
    UIDropdownPicker* m_model = nullptr;
    ActiveModelStatusRow* m_modelRow = nullptr;
    UIOutlineButton* m_aboutButton = nullptr;
    UIOutlineButton* m_logsButton = nullptr;
    QWidget* m_eraseButton = nullptr;
    AIProviderSection* m_aiProvider = nullptr;
    AccountSection* m_account = nullptr;
    // A QPointer turns null by itself when its widget is destroyed, so a closed and deleted alert
    // or sheet reads as "not open" instead of leaving a dangling pointer.
    QPointer<QMessageBox> m_alert;
    QPointer<AboutView> m_about;
    QPointer<LogsView> m_logs;
};

#pragma once

#include <QWidget>
#include <functional>

class HeroActionRow;
class MainWindowState;
class QAbstractButton;

// What the history tab shows when no note is open: the logo and tagline, the two main actions
// (dictate, with the hot key's name as its badge; transcribe a file, Ctrl+O), the paid plan's row that
// leads to the account settings, and the hint that files can be dropped on the window.
class WelcomePane : public QWidget {
    Q_OBJECT
public:
    // `hotKeyName` is asked each time the pane is shown, so a hot key changed in the settings shows.
    WelcomePane(MainWindowState& state, std::function<QString()> hotKeyName, QWidget* parent = nullptr);

    HeroActionRow* dictateRow() const { return m_dictate; }
    HeroActionRow* transcribeRow() const { return m_transcribe; }
    QAbstractButton* planRow() const { return m_plan; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    MainWindowState& m_state;
    std::function<QString()> m_hotKeyName;
    HeroActionRow* m_dictate = nullptr;
    HeroActionRow* m_transcribe = nullptr;
    QAbstractButton* m_plan = nullptr;
};

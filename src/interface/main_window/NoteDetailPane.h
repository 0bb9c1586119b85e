#pragma once

#include "interface/main_window/NoteAIActions.h"

#include <QPointer>
#include <QWidget>

class CopyFeedbackButton;
class EditToggleButton;
class EditableTextView;
class MainWindowState;
class MetadataPill;
class NativeTextView;
class NoteHeader;
class QAbstractButton;
class QDialog;
class QMessageBox;
class QStackedWidget;
class SyncedPlayerView;
class TranscriptSearchBar;
class UIDestructiveButton;
class UIDropdownMenu;
struct TranscriptionItem;

// The history tab's pane for the selected note: one card with the date and the note's actions (copy,
// edit, AI, export, delete), the facts about the note (duration, speed, length, reading time, the audio
// button of a note without timings, the find button), the find bar, and the transcript: the editor
// while editing, the synchronised player when the note has word timings, else the plain text. It keeps
// no state of its own: everything lives in MainWindowState, and notes change through the engine. It
// also presents the AI sheets and the delete confirmation, each window-modal.
class NoteDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit NoteDetailPane(MainWindowState& state, QWidget* parent = nullptr);
    ~NoteDetailPane() override;

    void setAIActions(const NoteAIActions& actions);

    // ---- What the pane shows (for tests) ----
    QString dateText() const;
    QString timeText() const;
    bool isHeaderStacked() const;
    CopyFeedbackButton* copyButton() const { return m_copy; }
    EditToggleButton* editButton() const { return m_edit; }
    UIDropdownMenu* aiMenu() const { return m_aiMenu; }
    UIDropdownMenu* exportMenu() const { return m_exportMenu; }
    UIDestructiveButton* deleteButton() const { return m_delete; }
    QList<MetadataPill*> pills() const { return m_pills; }
    QAbstractButton* audioButton() const { return m_audio; }
    QAbstractButton* findButton() const { return m_find; }
    TranscriptSearchBar* searchBar() const { return m_searchBar; }
    EditableTextView* editor() const { return m_editor; }
    SyncedPlayerView* player() const { return m_player; }
    NativeTextView* textView() const { return m_text; }
    // The transcript view shown: the editor, the player or the plain text.
    QWidget* transcript() const;
    QMessageBox* deleteAlert() const;
    QDialog* aiSheet() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Coming on screen (the window opening, the history tab shown again) reads the timings afresh.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshMenus(const TranscriptionItem& item);
    void refreshTranscript(const TranscriptionItem& item);
    void refreshAudioButton();
    void presentAISheet();
    void presentPromptManager();
    void presentCreatePrompt();
    void presentDeleteAlert();

    MainWindowState& m_state;
    NoteAIActions m_ai;

    NoteHeader* m_header;
    CopyFeedbackButton* m_copy;
    EditToggleButton* m_edit;
    UIDropdownMenu* m_aiMenu;
    UIDropdownMenu* m_exportMenu;
    UIDestructiveButton* m_delete;
    QWidget* m_metaRow;
    QList<MetadataPill*> m_pills;
    QAbstractButton* m_audio;
    QAbstractButton* m_find;
    TranscriptSearchBar* m_searchBar;
    QStackedWidget* m_area;
    EditableTextView* m_editor;
    SyncedPlayerView* m_player;
    NativeTextView* m_text;

    QPointer<QMessageBox> m_deleteAlert;
    QPointer<QDialog> m_aiSheet;
    QPointer<QDialog> m_promptManager;
    QPointer<QDialog> m_createPrompt;
};

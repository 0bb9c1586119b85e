#pragma once

#include "ai/AIActionRequest.h"
#include "common/TextFolding.h"
#include "dictation/TimedWord.h"
#include "interface/main_window/model/HistorySearch.h"
#include "interface/main_window/model/NoteSelection.h"

#include <QObject>
#include <QTimer>
#include <QUuid>
#include <optional>

class AudioCapture;

enum class MainTab { History, Dashboard, Settings };

// The main window's view state and its window-wide reactions, kept apart from the widgets so that it
// is driven and tested without them. Everything here lives on the main thread.
//
// Reactions: "AutoSelectNote" opens the new note when automatic opening is on; "OpenAboutModal" asks
// for the About sheet; the find commands open, close and step through the transcript find; the
// application becoming active asks the engine for an update check (not forced); the history search
// (HistorySearch) follows `searchText` and runs again when the history changes. A pending note edit is
// written when the selection or the tab changes, before a new note is made, and before the
// application quits.
//
// The note pane's state lives here too: editing with its 0.4 s autosave, the word timings of the shown
// note, the text selection handed to the AI selection toolbar, the AI request that the result sheet
// presents, the prompt sheets and the delete confirmation. A change of note stops playback, leaves the
// edit of another note, clears the selection and reloads the timings; a change of tab leaves the edit
// and clears the selection; the start of an edit clears the selection and the find.
class MainWindowState : public QObject {
    Q_OBJECT
public:
    explicit MainWindowState(AudioCapture& engine, QObject* parent = nullptr);
    ~MainWindowState() override;

    AudioCapture& engine() const { return m_engine; }
    HistorySearch& search() { return m_search; }

    // ---- Tabs and selection ----
    MainTab currentTab() const { return m_currentTab; }
    void setCurrentTab(MainTab tab);
    QUuid selectedItemId() const { return m_selectedItemId; }
    // A change leaves the edit of another note (saving it first) and resets the find bar.
    void setSelectedItemId(const QUuid& id);
    // The selected note, if it is still in the history.
    std::optional<TranscriptionItem> selectedItem() const;

    // The sidebar's tab buttons: "История" clears the selection and keeps the search; "Борд" and
    // "Настройки" keep the selection and clear the search.
    void chooseTab(MainTab tab);
    // A card of the history list: select the note and mark it read.
    void chooseNote(const QUuid& id);
    // The new-note button: saves an edit in progress, adds an empty note at the top, selects it with
    // the search cleared and opens it for editing.
    QUuid createNote();
    // The welcome pane's "Бримвел+": settings tab, search cleared, and 0.15 s later "ScrollToAccount".
    void openAccountSettings();

    // ---- Search ----
    QString searchText() const { return m_search.searchText(); }
    void setSearchText(const QString& text) { m_search.setSearchText(text); }

    // ---- Window presentation ----
    bool isSplashFinished() const { return m_isSplashFinished; }
    void setSplashFinished(bool on);
    bool showAboutSheet() const { return m_showAboutSheet; }
    void setShowAboutSheet(bool on);
    bool isFileDropTargeted() const { return m_isFileDropTargeted; }
    void setFileDropTargeted(bool on);

    // ---- Note editing (the pane's editor writes through these) ----
    bool isEditing() const { return m_isEditing; }
    QUuid editingItemID() const { return m_editingItemID; }
    QString editableText() const { return m_editableText; }
    void setEditableText(const QString& text) { m_editableText = text; }
    void setEditing(bool on, const QUuid& id);
    // The edit button: begin stops playback, drops a pending save and opens the note's text in the
    // editor; commit drops a pending save, saves the editor's text only when it differs from `item`'s
    // (the note as the pane showed it) and leaves edit mode.
    void beginEditing(const TranscriptionItem& item);
    void commitEditing(const TranscriptionItem& item);
    // Saves `editableText` into the note 0.4 s after the last call (also an unchanged text).
    void scheduleEditSave(const QUuid& noteId);
    bool hasPendingEditSave() const { return m_editSave.isActive(); }
    // Saves at once when editing (whether or not the text changed) and drops the pending save.
    void flushPendingEdits();

    // ---- Selection hand-off to the AI selection toolbar ----
    const std::optional<NoteSelection>& currentSelection() const { return m_currentSelection; }
    // A transcript view's selection changed: `range` in the note's text (not found or empty when
    // nothing is selected) and its screen rectangle, absent when it cannot be computed.
    void handleNoteSelectionChange(const WordAlignment::Range& range, const std::optional<QRect>& screenRect);
    // The toolbar's actions: a template was picked for the current selection; the toolbar closed.
    void pickSelectionTemplate(const AIPromptTemplate& promptTemplate);
    void selectionToolbarClosed();

    // ---- AI actions and sheets ----
    const std::optional<AIActionRequest>& aiRequest() const { return m_aiRequest; }
    // Setting a request presents the result sheet; the sheet's closing clears it.
    void setAiRequest(const std::optional<AIActionRequest>& request);
    // The AI menu of the note header: the template over the note's stored text.
    void requestWholeNoteAction(const TranscriptionItem& item, const AIPromptTemplate& promptTemplate);
    bool showPromptManager() const { return m_showPromptManager; }
    void setShowPromptManager(bool on);
    bool showCreatePrompt() const { return m_showCreatePrompt; }
    void setShowCreatePrompt(bool on);
    // A note made from an AI answer: selected with the search cleared, then marked read.
    void openNewNote(const QUuid& id);

    // ---- Deleting a note ----
    QUuid itemToDelete() const { return m_itemToDelete; }
    bool showingDeleteAlert() const { return m_showingDeleteAlert; }
    // The delete button: remembers the note and asks for the confirmation.
    void askToDelete(const QUuid& id);
    void setShowingDeleteAlert(bool on);
    // The confirmation's "Удалить": the delete sound when sounds are on, playback stopped, the note
    // removed with its files; the selection is cleared when it was the shown note.
    void deleteConfirmed();

    // ---- Transcript find ----
    struct Timings {
        QList<TimedWord> words;
        double duration = 0;
    };
    const std::optional<Timings>& selectedTimings() const { return m_selectedTimings; }
    void setSelectedTimings(const std::optional<Timings>& timings) { m_selectedTimings = timings; }
    // Reads the selected note's timing file (normalised words and duration); absent when there is no
    // note, no file, an unreadable or malformed one, or no word. Preloads the audio when present.
    void loadSelectedTimings();
    bool isSearchBarVisible() const { return m_isSearchBarVisible; }
    QString transcriptSearchText() const { return m_transcriptSearchText; }
    void setTranscriptSearchText(const QString& text);
    qint64 currentMatchPosition() const { return m_currentMatchPosition; }
    const QList<int>& cachedSyncedMatchIndices() const { return m_syncedMatches; }
    const QList<TextFolding::Range>& cachedNativeMatchRanges() const { return m_nativeMatches; }
    qsizetype currentMatchCount() const;
    void toggleSearchBar();
    void closeSearchBar();
    void findNext();
    void findPrevious();
    void recomputeSearchMatches();

    // Called each time the application becomes active.
    void applicationBecameActive();

Q_SIGNALS:
    void currentTabChanged();
    void selectedItemIdChanged();
    void splashFinishedChanged();
    void showAboutSheetChanged();
    void fileDropTargetedChanged();
    void editingChanged();
    void searchBarChanged();
    void transcriptMatchesChanged();
    // The find moved to another match: the views scroll to it.
    void currentMatchChanged();
    // The find bar opened: the field takes the keyboard focus.
    void focusSearchFieldRequested();
    void selectedTimingsChanged();
    void currentSelectionChanged();
    // The selection hand-off: show the toolbar at the selection (or move it there when it is shown),
    // and close it.
    void selectionToolbarRequested(const NoteSelection& selection);
    void selectionToolbarCloseRequested();
    void aiRequestChanged();
    void showPromptManagerChanged();
    void showCreatePromptChanged();
    void deleteAlertChanged();

private:
    void autoSelectNote(const QUuid& id);
    void resetFindBar();
    void seekToCurrentMatch();
    void clearNoteSelection();

    AudioCapture& m_engine;
    HistorySearch m_search;
    MainTab m_currentTab = MainTab::History;
    QUuid m_selectedItemId;
    bool m_isSplashFinished = false;
    bool m_showAboutSheet = false;
    bool m_isFileDropTargeted = false;

    bool m_isEditing = false;
    QString m_editableText;
    QUuid m_editingItemID;
    QTimer m_editSave;
    QUuid m_editSaveNote;
    QString m_editSaveText;

    std::optional<NoteSelection> m_currentSelection;
    std::optional<AIActionRequest> m_aiRequest;
    bool m_showPromptManager = false;
    bool m_showCreatePrompt = false;
    QUuid m_itemToDelete;
    bool m_showingDeleteAlert = false;

    std::optional<Timings> m_selectedTimings;
    bool m_isSearchBarVisible = false;
    QString m_transcriptSearchText;
    qint64 m_currentMatchPosition = 0;
    QList<int> m_syncedMatches;
    QList<TextFolding::Range> m_nativeMatches;
};

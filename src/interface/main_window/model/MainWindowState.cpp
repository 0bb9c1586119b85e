/*
 * Holds what the main window is showing (tab, open note, edit, find bar, text selection, sheets)
 * and passes the user's actions on to the audio engine, which keeps the notes. Setters ignore an
 * unchanged value in most cases and signal after storing a new one. Moving to another tab or note
 * first writes the open edit, then drops the text selection and the find bar. Opening a note also
 * loads its word timings, and whether these exist decides if find works on timed words or on plain
 * text.
 */
#include "interface/main_window/model/MainWindowState.h"

#include "app/LuxurySoundSynth.h"
#include "common/AppEvents.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

// The engine must outlive this object: the search source captures it by reference, and the
// destructor may still write an edit to it.
MainWindowState::MainWindowState(AudioCapture& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_search([&engine] { return engine.history(); })
{
    m_editSave.setSingleShot(true);
    m_editSave.setInterval(400);
    // Writes the note and text stored by scheduleEditSave(), not whatever is being edited when the
    // timer fires.
    connect(&m_editSave, &QTimer::timeout, this, [this] { m_engine.replaceNoteText(m_editSaveNote, m_editSaveText); });
    qRegisterMetaType<NoteSelection>();
    qRegisterMetaType<AIActionRequest>();

    connect(&m_engine, &AudioCapture::historyChanged, this, [this] { m_search.historyChanged(); });

    AppEvents& events = AppEvents::shared();
    connect(&events, &AppEvents::autoSelectNote, this, &MainWindowState::autoSelectNote);
    connect(&events, &AppEvents::openAboutModal, this, [this] { setShowAboutSheet(true); });
    connect(&events, &AppEvents::toggleTranscriptSearch, this, &MainWindowState::toggleSearchBar);
    connect(&events, &AppEvents::findNextInTranscript, this, &MainWindowState::findNext);
    connect(&events, &AppEvents::findPreviousInTranscript, this, &MainWindowState::findPrevious);

    // A plain QCoreApplication has no activation state to follow.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
    // An edit still waiting for its autosave is written before the application goes.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &MainWindowState::flushPendingEdits);
}

MainWindowState::~MainWindowState()
{
    flushPendingEdits();
}

// ---- Tabs and selection ----

void MainWindowState::setCurrentTab(MainTab tab)
{
    if (tab == m_currentTab)
        return;
    // Leaving the tab leaves the note's edit and find too.
    if (m_isEditing) {
        // Saving comes before setEditing(): once the edit is marked as over, flushPendingEdits()
        // returns without writing.
        flushPendingEdits();
        setEditing(false, {});
    }
    clearNoteSelection();
    resetFindBar();
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
}

void MainWindowState::setSelectedItemId(const QUuid& id)
{
    if (id == m_selectedItemId)
        return;
    m_engine.stopSyncedPlayback();
    // Selecting the very note being edited lets its edit go on; any other id, null included, ends
    // it.
    if (m_isEditing && !m_editingItemID.isNull() && m_editingItemID != id) {
        flushPendingEdits();
        setEditing(false, {});
    }
    clearNoteSelection();
    m_selectedItemId = id;
    // Reads m_selectedItemId, so it must follow the assignment. selectedItemIdChanged comes last,
    // when timings and find bar already belong to the new note.
    loadSelectedTimings();
    resetFindBar();
    Q_EMIT selectedItemIdChanged();
}

std::optional<TranscriptionItem> MainWindowState::selectedItem() const
{
    if (m_selectedItemId.isNull())
        return std::nullopt;
    // Looked up by id on each call, since a note's index shifts when others are added or deleted.
    // A note no longer in the history gives no item.
    const qsizetype i = m_engine.notes().indexOf(m_selectedItemId);
    if (i < 0)
        return std::nullopt;
    return m_engine.history().at(i);
}

void MainWindowState::chooseTab(MainTab tab)
{
    setCurrentTab(tab);
    // Choosing the history tab also closes the open note, which leaves the welcome pane; choosing
    // another tab empties the search text instead.
    if (tab == MainTab::History)
        setSelectedItemId({});
    else
        setSearchText({});
}

void MainWindowState::chooseNote(const QUuid& id)
{
    setSelectedItemId(id);
    // Runs even if the note was already selected, where setSelectedItemId() returns early.
    m_engine.markAsRead(id);
}

QUuid MainWindowState::createNote()
{
    // The previous edit must be written before m_editableText is emptied below, or its last
    // changes would be lost.
    if (m_isEditing) {
        flushPendingEdits();
        setEditing(false, {});
    }
    const QUuid id = m_engine.addNote(QString());
    m_editSave.stop();
    setSearchText({});
    setSelectedItemId(id);
    m_engine.markAsRead(id);
    // Emptied before the edit starts, so that neither a listener of editingChanged nor a flush
    // finds the previous note's text under the new id.
    m_editableText.clear();
    setEditing(true, id);
    return id;
}

void MainWindowState::openAccountSettings()
{
    setCurrentTab(MainTab::Settings);
    setSearchText({});
    // The scroll is asked for 150 ms after the tab change has been signalled. The shared AppEvents
    // is the timer's context, so the request does not depend on this object's lifetime.
    QTimer::singleShot(150, &AppEvents::shared(), [] { Q_EMIT AppEvents::shared().scrollToAccount(); });
}

void MainWindowState::autoSelectNote(const QUuid& id)
{
    if (!m_engine.autoOpenNoteEnabled() || id.isNull())
        return;
    // An open edit is saved on the way: by this call if the tab changes, else by
    // setSelectedItemId() if the note does.
    setCurrentTab(MainTab::History);
    setSearchText({});
    setSelectedItemId(id);
    m_engine.markAsRead(id);
}

// ---- Window presentation ----

void MainWindowState::setSplashFinished(bool on)
{
    if (on == m_isSplashFinished)
        return;
    m_isSplashFinished = on;
    Q_EMIT splashFinishedChanged();
}

void MainWindowState::setShowAboutSheet(bool on)
{
    if (on == m_showAboutSheet)
        return;
    m_showAboutSheet = on;
    Q_EMIT showAboutSheetChanged();
}

void MainWindowState::setFileDropTargeted(bool on)
{
    if (on == m_isFileDropTargeted)
        return;
    m_isFileDropTargeted = on;
    Q_EMIT fileDropTargetedChanged();
}

void MainWindowState::applicationBecameActive()
{
    m_engine.checkUpdates(false);
    // A speech tool copied into place while the window was away shows in the status on return.
    m_engine.checkSpeechTools();
}

// ---- Note editing ----

void MainWindowState::setEditing(bool on, const QUuid& id)
{
    // Writes no text itself: callers that end an edit save it beforehand. Selection and find bar
    // are reset only when editing begins, not when an edit passes from one note to another.
    if (on == m_isEditing && id == m_editingItemID)
        return;
    const bool starts = on && !m_isEditing;
    m_isEditing = on;
    m_editingItemID = id;
    if (starts) {
        clearNoteSelection();
        resetFindBar();
    }
    Q_EMIT editingChanged();
}

void MainWindowState::beginEditing(const TranscriptionItem& item)
{
    m_engine.stopSyncedPlayback();
    m_editSave.stop();
    m_editableText = item.text.toString();
    setEditing(true, item.id);
}

void MainWindowState::commitEditing(const TranscriptionItem& item)
{
    // Stopped first, so the autosave cannot write again after the commit. An unchanged text is not
    // written at all.
    m_editSave.stop();
    if (NoteText(m_editableText) != item.text)
        m_engine.replaceNoteText(item.id, m_editableText);
    setEditing(false, {});
}

void MainWindowState::scheduleEditSave(const QUuid& noteId)
{
    // Note and text are stored together, so a late save still reaches the note it was typed in.
    // Each call restarts the 400 ms: changes at 0, 200 and 300 ms give one write at 700 ms.
    m_editSaveNote = noteId;
    m_editSaveText = m_editableText;
    m_editSave.start();
}

void MainWindowState::flushPendingEdits()
{
    if (!m_isEditing || m_editingItemID.isNull())
        return;
    m_editSave.stop();
    // Takes the current text rather than the stored copy, and writes even when no autosave was
    // waiting.
    m_engine.replaceNoteText(m_editingItemID, m_editableText);
}

// ---- Word timings ----

void MainWindowState::loadSelectedTimings()
{
    // Stays empty if any step fails: no note, no path, an unreadable file, a payload that does not
    // parse or one without words. Find then falls back to the plain text.
    std::optional<Timings> loaded;
    if (!m_selectedItemId.isNull()) {
        if (const std::optional<QString> path = m_engine.timingsFileURL(m_selectedItemId)) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly)) {
                const std::optional<TimingFilePayload> payload = timingFilePayloadFromJson(file.readAll());
                if (payload && !payload->words.isEmpty()) {
                    m_engine.preloadAudio(m_selectedItemId);
                    loaded = Timings { AudioCapture::normalizedWords(payload->words, payload->duration),
                        payload->duration };
                }
            }
        }
    }
    m_selectedTimings = loaded;
    Q_EMIT selectedTimingsChanged();
}

// ---- Selection hand-off ----

void MainWindowState::clearNoteSelection()
{
    if (m_currentSelection) {
        m_currentSelection.reset();
        Q_EMIT currentSelectionChanged();
    }
    // Sent even when no selection was stored, so a toolbar still on screen closes in any case.
    Q_EMIT selectionToolbarCloseRequested();
}

void MainWindowState::handleNoteSelectionChange(
    const WordAlignment::Range& range, const std::optional<QRect>& screenRect)
{
    const std::optional<TranscriptionItem> item = selectedItem();
    // The range must lie within the note's present text: in a text of 10, location 8 with length 3
    // ends at 11 and clears the selection.
    if (!item || !range.found() || range.location < 0 || range.length <= 0
        || range.location + range.length > item->text.size()) {
        clearNoteSelection();
        return;
    }
    // Without a rectangle there is nowhere to put the toolbar: the last selection stays.
    if (!screenRect)
        return;
    const QString text = item->text.toString();
    // The full text is kept beside the selected part, so a request made later matches the range as
    // it was when selected.
    m_currentSelection = NoteSelection { item->id, range, *screenRect, text, text.mid(range.location, range.length) };
    Q_EMIT currentSelectionChanged();
    Q_EMIT selectionToolbarRequested(*m_currentSelection);
}

void MainWindowState::pickSelectionTemplate(const AIPromptTemplate& promptTemplate)
{
    if (!m_currentSelection)
        return;
    const NoteSelection& s = *m_currentSelection;
    setAiRequest(AIActionRequest::forSelection(
        promptTemplate, s.noteID, s.selectedText, s.range.location, s.range.length, s.fullText));
}

void MainWindowState::selectionToolbarClosed()
{
    // Unlike clearNoteSelection(), sends no close request, as the toolbar is already closing.
    if (m_currentSelection) {
        m_currentSelection.reset();
        Q_EMIT currentSelectionChanged();
    }
}

// ---- AI actions and sheets ----

void MainWindowState::setAiRequest(const std::optional<AIActionRequest>& request)
{
    // Signals without comparing, so the same action can be requested twice in a row.
    m_aiRequest = request;
    Q_EMIT aiRequestChanged();
}

void MainWindowState::requestWholeNoteAction(const TranscriptionItem& item, const AIPromptTemplate& promptTemplate)
{
    setAiRequest(AIActionRequest::forWholeNote(promptTemplate, item.id, item.text.toString()));
}

void MainWindowState::setShowPromptManager(bool on)
{
    if (on == m_showPromptManager)
        return;
    m_showPromptManager = on;
    Q_EMIT showPromptManagerChanged();
}

void MainWindowState::setShowCreatePrompt(bool on)
{
    if (on == m_showCreatePrompt)
        return;
    m_showCreatePrompt = on;
    Q_EMIT showCreatePromptChanged();
}

void MainWindowState::openNewNote(const QUuid& id)
{
    setSearchText({});
    setSelectedItemId(id);
    m_engine.markAsRead(id);
}

// ---- Deleting a note ----

void MainWindowState::askToDelete(const QUuid& id)
{
    // Set before the alert is signalled, so a listener can already tell which note is meant.
    m_itemToDelete = id;
    setShowingDeleteAlert(true);
}

void MainWindowState::setShowingDeleteAlert(bool on)
{
    if (on == m_showingDeleteAlert)
        return;
    m_showingDeleteAlert = on;
    Q_EMIT deleteAlertChanged();
}

void MainWindowState::deleteConfirmed()
{
    if (m_itemToDelete.isNull())
        return;
    // The index is looked up only now, because the list may have changed while the question was
    // open. If the note is gone, nothing is played or deleted.
    const qsizetype index = m_engine.notes().indexOf(m_itemToDelete);
    if (index < 0)
        return;
    if (m_engine.soundEnabled())
        LuxurySoundSynth::shared().playExclusive(LuxurySoundSynth::Sound::Delete);
    m_engine.stopSyncedPlayback();
    m_engine.deleteItem(index);
    if (m_selectedItemId == m_itemToDelete)
        setSelectedItemId({});
}

// ---- Transcript find ----

qsizetype MainWindowState::currentMatchCount() const
{
    // Only one of the two lists is filled at a time: word indices when the note has timings, else
    // positions in its text.
    return m_selectedTimings ? m_syncedMatches.size() : m_nativeMatches.size();
}

void MainWindowState::resetFindBar()
{
    // Taken before the fields are cleared; a bar already hidden and empty sends no signals.
    const bool changed = m_isSearchBarVisible || !m_transcriptSearchText.isEmpty();
    m_isSearchBarVisible = false;
    m_transcriptSearchText.clear();
    m_syncedMatches.clear();
    m_nativeMatches.clear();
    m_currentMatchPosition = 0;
    if (changed) {
        Q_EMIT searchBarChanged();
        Q_EMIT transcriptMatchesChanged();
    }
}

void MainWindowState::toggleSearchBar()
{
    // Find needs an open note that is not being edited.
    if (m_selectedItemId.isNull() || m_isEditing)
        return;
    if (m_isSearchBarVisible) {
        resetFindBar();
        return;
    }
    m_isSearchBarVisible = true;
    Q_EMIT searchBarChanged();
    // Focus is requested 60 ms after the bar is announced, giving listeners time to show the
    // field; the request lapses if this object is destroyed.
    QTimer::singleShot(60, this, &MainWindowState::focusSearchFieldRequested);
}

void MainWindowState::closeSearchBar()
{
    resetFindBar();
}

void MainWindowState::setTranscriptSearchText(const QString& text)
{
    if (text == m_transcriptSearchText)
        return;
    m_transcriptSearchText = text;
    recomputeSearchMatches();
}

void MainWindowState::recomputeSearchMatches()
{
    m_syncedMatches.clear();
    m_nativeMatches.clear();
    m_currentMatchPosition = 0;
    const QString& q = m_transcriptSearchText;
    if (!q.isEmpty()) {
        if (m_selectedTimings) {
            // The query is folded once, outside the loop. Each word is tested alone, so a match is
            // a word's index, which leads to its start time.
            const QString folded = TextFolding::fold(q);
            for (qsizetype i = 0; i < m_selectedTimings->words.size(); ++i)
                if (TextFolding::containsFolded(TextFolding::fold(m_selectedTimings->words.at(i).text), folded))
                    m_syncedMatches.append(int(i));
        } else if (const auto item = selectedItem()) {
            m_nativeMatches = TextFolding::findAll(item->text.toString(), q);
        }
    }
    Q_EMIT transcriptMatchesChanged();
}

void MainWindowState::findNext()
{
    const qsizetype n = currentMatchCount();
    if (!m_isSearchBarVisible || n <= 0)
        return;
    // Wraps around: with 3 matches, position 2 moves on to 0.
    m_currentMatchPosition = (m_currentMatchPosition + 1) % n;
    seekToCurrentMatch();
}

void MainWindowState::findPrevious()
{
    const qsizetype n = currentMatchCount();
    if (!m_isSearchBarVisible || n <= 0)
        return;
    // Adding n keeps the remainder from going negative: with 3 matches, position 0 gives (0 + 3 -
    // 1) % 3 = 2.
    m_currentMatchPosition = (m_currentMatchPosition + n - 1) % n;
    seekToCurrentMatch();
}

void MainWindowState::seekToCurrentMatch()
{
    // Only a note with timings has a playback position to seek to; the signal goes out for plain
    // text too.
    if (m_selectedTimings && m_currentMatchPosition < m_syncedMatches.size()) {
        const int word = m_syncedMatches.at(m_currentMatchPosition);
        if (word < m_selectedTimings->words.size())
            m_engine.seekSynced(m_selectedTimings->words.at(word).start, m_selectedItemId);
    }
    Q_EMIT currentMatchChanged();
}

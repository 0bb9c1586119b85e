#include "interface/main_window/model/MainWindowState.h"

#include "common/AppEvents.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"

#include <QCoreApplication>
#include <QGuiApplication>

MainWindowState::MainWindowState(AudioCapture& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_search([&engine] { return engine.history(); })
{
    m_editSave.setSingleShot(true);
    m_editSave.setInterval(400);
    connect(&m_editSave, &QTimer::timeout, this, [this] { m_engine.replaceNoteText(m_editSaveNote, m_editSaveText); });

    connect(&m_engine, &AudioCapture::historyChanged, this, [this] { m_search.historyChanged(); });

    AppEvents& events = AppEvents::shared();
    connect(&events, &AppEvents::autoSelectNote, this, &MainWindowState::autoSelectNote);
    connect(&events, &AppEvents::openAboutModal, this, [this] { setShowAboutSheet(true); });
    connect(&events, &AppEvents::toggleTranscriptSearch, this, &MainWindowState::toggleSearchBar);
    connect(&events, &AppEvents::findNextInTranscript, this, &MainWindowState::findNext);
    connect(&events, &AppEvents::findPreviousInTranscript, this, &MainWindowState::findPrevious);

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
        flushPendingEdits();
        setEditing(false, {});
    }
    resetFindBar();
    m_currentTab = tab;
    Q_EMIT currentTabChanged();
}

void MainWindowState::setSelectedItemId(const QUuid& id)
{
    if (id == m_selectedItemId)
        return;
    if (m_isEditing && !m_editingItemID.isNull() && m_editingItemID != id) {
        flushPendingEdits();
        setEditing(false, {});
    }
    resetFindBar();
    m_selectedTimings.reset();
    m_selectedItemId = id;
    Q_EMIT selectedItemIdChanged();
}

std::optional<TranscriptionItem> MainWindowState::selectedItem() const
{
    if (m_selectedItemId.isNull())
        return std::nullopt;
    const qsizetype i = m_engine.notes().indexOf(m_selectedItemId);
    if (i < 0)
        return std::nullopt;
    return m_engine.history().at(i);
}

void MainWindowState::chooseTab(MainTab tab)
{
    setCurrentTab(tab);
    if (tab == MainTab::History)
        setSelectedItemId({});
    else
        setSearchText({});
}

void MainWindowState::chooseNote(const QUuid& id)
{
    setSelectedItemId(id);
    m_engine.markAsRead(id);
}

QUuid MainWindowState::createNote()
{
    if (m_isEditing) {
        flushPendingEdits();
        setEditing(false, {});
    }
    const QUuid id = m_engine.addNote(QString());
    m_editSave.stop();
    setSearchText({});
    setSelectedItemId(id);
    m_selectedTimings.reset();
    m_engine.markAsRead(id);
    m_editableText.clear();
    setEditing(true, id);
    return id;
}

void MainWindowState::openAccountSettings()
{
    setCurrentTab(MainTab::Settings);
    setSearchText({});
    QTimer::singleShot(150, &AppEvents::shared(), [] { Q_EMIT AppEvents::shared().scrollToAccount(); });
}

void MainWindowState::autoSelectNote(const QUuid& id)
{
    if (!m_engine.autoOpenNoteEnabled() || id.isNull())
        return;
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
}

// ---- Note editing ----

void MainWindowState::setEditing(bool on, const QUuid& id)
{
    if (on == m_isEditing && id == m_editingItemID)
        return;
    m_isEditing = on;
    m_editingItemID = id;
    if (on)
        resetFindBar();
    Q_EMIT editingChanged();
}

void MainWindowState::scheduleEditSave(const QUuid& noteId)
{
    m_editSaveNote = noteId;
    m_editSaveText = m_editableText;
    m_editSave.start();
}

void MainWindowState::flushPendingEdits()
{
    if (!m_isEditing || m_editingItemID.isNull())
        return;
    m_editSave.stop();
    m_engine.replaceNoteText(m_editingItemID, m_editableText);
}

// ---- Transcript find ----

qsizetype MainWindowState::currentMatchCount() const
{
    return m_selectedTimings ? m_syncedMatches.size() : m_nativeMatches.size();
}

void MainWindowState::resetFindBar()
{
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
    if (m_selectedItemId.isNull() || m_isEditing)
        return;
    if (m_isSearchBarVisible) {
        resetFindBar();
        return;
    }
    m_isSearchBarVisible = true;
    Q_EMIT searchBarChanged();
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
            const QString folded = TextFolding::fold(q);
            for (qsizetype i = 0; i < m_selectedTimings->words.size(); ++i)
                if (TextFolding::containsFolded(TextFolding::fold(m_selectedTimings->words.at(i).text), folded))
                    m_syncedMatches.append(int(i));
        } else if (const auto item = selectedItem()) {
            m_nativeMatches = TextFolding::findAll(item->text, q);
        }
    }
    Q_EMIT transcriptMatchesChanged();
}

void MainWindowState::findNext()
{
    const qsizetype n = currentMatchCount();
    if (!m_isSearchBarVisible || n <= 0)
        return;
    m_currentMatchPosition = (m_currentMatchPosition + 1) % n;
    seekToCurrentMatch();
}

void MainWindowState::findPrevious()
{
    const qsizetype n = currentMatchCount();
    if (!m_isSearchBarVisible || n <= 0)
        return;
    m_currentMatchPosition = (m_currentMatchPosition + n - 1) % n;
    seekToCurrentMatch();
}

void MainWindowState::seekToCurrentMatch()
{
    if (m_selectedTimings && m_currentMatchPosition < m_syncedMatches.size()) {
        const int word = m_syncedMatches.at(m_currentMatchPosition);
        if (word < m_selectedTimings->words.size())
            m_engine.seekSynced(m_selectedTimings->words.at(word).start, m_selectedItemId);
    }
    Q_EMIT currentMatchChanged();
}

#pragma once

#include "dictation/NoteList.h"
#include "dictation/TranscriptionItem.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>

// The sidebar's history search. Each change of the text restarts a 0.22 s wait; only the last text of
// a burst of typing is searched. The filter runs on a thread of its own, its slices on the pool, over a
// snapshot of the history and keeps, in history order, the notes whose text contains the query with case
// and diacritics folded (TextFolding); the text is used exactly as typed. A result is applied only while
// its text is still the search text and no later search has started, so a late or stale result is
// dropped. A note held at a byte a character is searched where it lies, its bytes folded as they are read;
// only a note in UTF-16 is folded, for the moment it is searched: a search keeps nothing once it is done.
// When the history changes while a text is present, the search runs again at once, so a deleted note is
// never listed and a new one never hidden.
class HistorySearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)

public:
    using HistorySource = std::function<NoteList()>;

    explicit HistorySearch(HistorySource history, QObject* parent = nullptr);
    ~HistorySearch() override;

    QString searchText() const { return m_searchText; }
    // Every assignment of a different text schedules (or resets) the search.
    void setSearchText(const QString& text);
    bool isSearching() const { return m_isSearching; }
    const NoteList& filteredResults() const { return m_filteredResults; }

    // The list to show: the last result while the text is not empty, else the whole history. A typed text gives up
    // the previous result at once (the list shows placeholders until the new one is in); a search again after a
    // change of the history keeps it listed until the new one replaces it.
    NoteList displayedHistory() const;

    // The debounce wait (0.22 s); tests and the benchmark may read it.
    static constexpr int debounceMs = 220;

    // The engine's history changed: search again for the present text, if any.
    void historyChanged();

    // The steps, public for the tests.
    void scheduleSearch(const QString& query);
    void performSearch(const QString& query);

    // The filter itself (pool thread): the notes of `history` whose folded text contains the folded
    // `query`, in history order. The history is cut into slices filtered side by side; the list is built here,
    // so the main thread only takes it.
    static NoteList filter(const NoteList& history, const QString& query);

Q_SIGNALS:
    void searchTextChanged();
    void isSearchingChanged();
    void filteredResultsChanged();
    // A search began filtering (after the wait), for `query`.
    void searchStarted(const QString& query);
    // A finished search was dropped because the text changed or a later search started.
    void resultDropped(const QString& query);

private:
    void setIsSearching(bool on);
    // Lets the last result go (the memory it held given back), telling the list when there was one.
    void dropResults();
    void apply(quint64 serial, const QString& query, const NoteList& results);

    HistorySource m_history;
    QString m_searchText;
    bool m_isSearching = false;
    NoteList m_filteredResults;
    QTimer m_debounce;
    QString m_pendingQuery;
    quint64 m_serial = 0;
    // Runs the filters, one at a time; destroyed first, so a search still running is waited for.
    QThreadPool m_filterThread;
};

#include "interface/main_window/model/HistorySearch.h"

#include "common/MemoryRelease.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

namespace {

// A search over a long history builds lists of tens of thousands of notes on its thread and frees the last one on
// the main thread; the allocator would keep their pages for good. Given back off the main thread.
void releaseFreedLists()
{
    QThreadPool::globalInstance()->start([] { MemoryRelease::releaseFreeHeap(); });
}

} // namespace

HistorySearch::HistorySearch(HistorySource history, QObject* parent)
    : QObject(parent)
    , m_history(std::move(history))
{
    // The lists of the notes found are built on one thread of their own. The allocator gives each thread a heap and
    // cannot give back the free memory at the top of a pool thread's heap: searches run on whichever pool threads
    // were free would leave a result's worth in each. On one thread every search reuses the same heap. (The slices a
    // search fans out over the pool allocate nothing.)
    m_filterThread.setMaxThreadCount(1);
    m_filterThread.setExpiryTimeout(-1);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { performSearch(m_pendingQuery); });
}

HistorySearch::~HistorySearch() = default;

void HistorySearch::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    scheduleSearch(text);
}

NoteList HistorySearch::displayedHistory() const
{
    return m_searchText.isEmpty() ? m_history() : m_filteredResults;
}

void HistorySearch::setIsSearching(bool on)
{
    if (on == m_isSearching)
        return;
    m_isSearching = on;
    Q_EMIT isSearchingChanged();
}

void HistorySearch::dropResults()
{
    if (m_filteredResults.isEmpty())
        return;
    m_filteredResults.clear();
    Q_EMIT filteredResultsChanged();
    releaseFreedLists();
}

void HistorySearch::scheduleSearch(const QString& query)
{
    m_debounce.stop();
    if (query.isEmpty()) {
        setIsSearching(false);
        dropResults();
        return;
    }
    setIsSearching(true);
    // While a typed text waits for its result the list shows its placeholders, not the last result: that is given
    // up now, so that a long result and the next one are never held together.
    dropResults();
    m_pendingQuery = query;
    m_debounce.start();
}

void HistorySearch::historyChanged()
{
    // A search still waiting for its pause will read the new history itself.
    if (m_searchText.isEmpty() || m_debounce.isActive())
        return;
    performSearch(m_searchText);
}

void HistorySearch::performSearch(const QString& query)
{
    const quint64 serial = ++m_serial;
    const NoteList snapshot = m_history();
    Q_EMIT searchStarted(query);
    QPointer<HistorySearch> self(this);
    m_filterThread.start([self, serial, query, snapshot] {
        NoteList results = filter(snapshot, query);
        // Handed back through the application object, which outlives any search; `self` is only
        // looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, query, results = std::move(results)] {
                if (self)
                    self->apply(serial, query, results);
            },
            Qt::QueuedConnection);
    });
}

NoteList HistorySearch::filter(const NoteList& history, const QString& query)
{
    const NoteText::FoldedQuery needle(query);
    // A query that folds to nothing (a lone accent) matches nothing.
    if (needle.isEmpty())
        return {};
    const qsizetype count = history.size();

    // The history is cut into slices filtered side by side; each marks which of its notes match. The marks are
    // allocated here, once: a slice allocates nothing, so the pool threads it runs on need no heap of their own.
    struct Slice {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    const qsizetype sliceSize = 2048;
    QList<Slice> slices;
    for (qsizetype from = 0; from < count; from += sliceSize)
        slices.append(Slice { from, std::min(count, from + sliceSize) });
    std::vector<char> matched(size_t(count), 0);
    auto run = [&](const Slice& slice) {
        // A short query is found within a note's first bytes, so the wait for each note's memory would be most of
        // the work: the text a few notes ahead is asked for while one is scanned.
        constexpr qsizetype ahead = 4;
        auto it = history.iteratorAt(slice.from);
        auto next = history.iteratorAt(std::min(slice.to, slice.from + ahead));
        for (qsizetype i = slice.from; i < slice.to; ++i, ++it) {
            if (i + ahead < slice.to) {
                next->text.prefetch();
                ++next;
            }
            matched[size_t(i)] = it->text.containsFolded(needle);
        }
    };
    if (slices.size() > 1)
        QtConcurrent::blockingMap(slices, run);
    else if (!slices.isEmpty())
        run(slices.first());

    return history.selected(matched);
}

void HistorySearch::apply(quint64 serial, const QString& query, const NoteList& results)
{
    if (serial != m_serial || query != m_searchText) {
        Q_EMIT resultDropped(query);
        return;
    }
    m_filteredResults = results;
    setIsSearching(false);
    Q_EMIT filteredResultsChanged();
    releaseFreedLists();
}

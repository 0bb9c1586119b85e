#include "interface/main_window/model/HistorySearch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

HistorySearch::HistorySearch(HistorySource history, QObject* parent)
    : QObject(parent)
    , m_history(std::move(history))
{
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

void HistorySearch::scheduleSearch(const QString& query)
{
    m_debounce.stop();
    if (query.isEmpty()) {
        setIsSearching(false);
        if (!m_filteredResults.isEmpty()) {
            m_filteredResults.clear();
            Q_EMIT filteredResultsChanged();
        }
        return;
    }
    setIsSearching(true);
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
    QThreadPool::globalInstance()->start([self, serial, query, snapshot] {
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

    // The history is cut into slices filtered side by side; each notes which of its notes match.
    struct Slice {
        qsizetype from = 0;
        qsizetype to = 0;
        QList<qsizetype> matches;
    };
    const qsizetype sliceSize = 2048;
    QList<Slice> slices;
    for (qsizetype from = 0; from < count; from += sliceSize)
        slices.append(Slice { from, std::min(count, from + sliceSize), {} });
    auto run = [&](Slice& slice) {
        auto it = history.iteratorAt(slice.from);
        for (qsizetype i = slice.from; i < slice.to; ++i, ++it) {
            if (it->text.containsFolded(needle))
                slice.matches.append(i);
        }
    };
    if (slices.size() > 1)
        QtConcurrent::blockingMap(slices, run);
    else if (!slices.isEmpty())
        run(slices.first());

    qsizetype found = 0;
    for (const Slice& slice : slices)
        found += slice.matches.size();
    QList<TranscriptionItem> out;
    out.reserve(found);
    for (const Slice& slice : slices) {
        for (qsizetype i : slice.matches)
            out.append(history.at(i));
    }
    return NoteList(std::move(out));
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
}

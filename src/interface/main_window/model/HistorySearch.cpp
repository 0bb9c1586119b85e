#include "interface/main_window/model/HistorySearch.h"

#include "common/TextFolding.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

HistorySearch::HistorySearch(HistorySource history, QObject* parent)
    : QObject(parent)
    , m_history(std::move(history))
    , m_cache(std::make_shared<FoldCache>())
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
    const std::shared_ptr<const FoldCache> cache = m_cache;
    Q_EMIT searchStarted(query);
    QPointer<HistorySearch> self(this);
    QThreadPool::globalInstance()->start([self, serial, query, snapshot, cache] {
        auto fresh = std::make_shared<FoldCache>();
        QList<TranscriptionItem> results = filter(snapshot, query, *cache, fresh.get());
        // Handed back through the application object, which outlives any search; `self` is only
        // looked at on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, serial, query, results = std::move(results), fresh] {
                if (self)
                    self->apply(serial, query, results, fresh);
            },
            Qt::QueuedConnection);
    });
}

namespace {

bool sameText(const NoteText& a, const NoteText& b)
{
    // An unchanged note shares its text with the cached copy: no comparison of characters needed.
    return a.isSharedWith(b) || a == b;
}

} // namespace

QList<TranscriptionItem> HistorySearch::filter(
    const NoteList& history, const QString& query, const FoldCache& cache, FoldCache* newCache)
{
    const QString folded = TextFolding::fold(query);
    const NoteText needle(folded);
    const qsizetype count = history.size();

    // The history is cut into slices filtered side by side; each slice folds the notes the cache
    // lacks (or holds with another text) and notes which of its notes match.
    struct Slice {
        qsizetype from = 0;
        qsizetype to = 0;
        QList<qsizetype> matches;
        QList<std::pair<qsizetype, NoteText>> folded; // newly folded: index in the history, folded text
    };
    const qsizetype sliceSize = 2048;
    QList<Slice> slices;
    for (qsizetype from = 0; from < count; from += sliceSize)
        slices.append(Slice { from, std::min(count, from + sliceSize), {}, {} });
    auto run = [&](Slice& slice) {
        for (qsizetype i = slice.from; i < slice.to; ++i) {
            const TranscriptionItem& item = history.at(i);
            const auto it = cache.constFind(item.id);
            const NoteText* text = nullptr;
            if (it != cache.cend() && sameText(it->first, item.text)) {
                text = &it->second;
            } else {
                slice.folded.append({ i, NoteText(TextFolding::fold(item.text.toString())) });
                text = &slice.folded.constLast().second;
            }
            // A query that folds to nothing (a lone accent) matches nothing, as TextFolding::containsFolded has it.
            if (!folded.isEmpty() && text->contains(needle))
                slice.matches.append(i);
        }
    };
    if (slices.size() > 1)
        QtConcurrent::blockingMap(slices, run);
    else if (!slices.isEmpty())
        run(slices.first());

    QList<TranscriptionItem> out;
    qsizetype misses = 0;
    for (const Slice& slice : slices) {
        for (qsizetype i : slice.matches)
            out.append(history.at(i));
        misses += slice.folded.size();
    }
    if (newCache) {
        if (misses == 0 && cache.size() == count) {
            *newCache = cache; // every note as it was: the same table, shared
        } else {
            // Rebuilt for exactly the notes of this snapshot, so deleted notes leave the cache.
            newCache->clear();
            newCache->reserve(count);
            for (const Slice& slice : slices) {
                qsizetype next = 0;
                for (qsizetype i = slice.from; i < slice.to; ++i) {
                    const TranscriptionItem& item = history.at(i);
                    if (next < slice.folded.size() && slice.folded.at(next).first == i)
                        newCache->insert(item.id, { item.text, slice.folded.at(next++).second });
                    else
                        newCache->insert(item.id, { item.text, cache.constFind(item.id)->second });
                }
            }
        }
    }
    return out;
}

void HistorySearch::apply(quint64 serial, const QString& query, const QList<TranscriptionItem>& results,
    std::shared_ptr<const FoldCache> cache)
{
    // The fold cache of any finished search is good (each holds the texts of its own snapshot); the
    // newest one wins.
    if (serial == m_serial)
        m_cache = std::move(cache);
    if (serial != m_serial || query != m_searchText) {
        Q_EMIT resultDropped(query);
        return;
    }
    m_filteredResults = results;
    setIsSearching(false);
    Q_EMIT filteredResultsChanged();
}

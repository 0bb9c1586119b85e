#include "interface/main_window/model/HistorySearch.h"

#include "common/TextFolding.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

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

QList<TranscriptionItem> HistorySearch::displayedHistory() const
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
    const QList<TranscriptionItem> snapshot = m_history();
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

QList<TranscriptionItem> HistorySearch::filter(
    const QList<TranscriptionItem>& history, const QString& query, const FoldCache& cache, FoldCache* newCache)
{
    QList<TranscriptionItem> out;
    const QString folded = TextFolding::fold(query);
    if (newCache)
        newCache->reserve(history.size());
    for (const TranscriptionItem& item : history) {
        QString foldedText;
        const auto it = cache.constFind(item.id);
        if (it != cache.cend()
            && ((it->first.constData() == item.text.constData() && it->first.size() == item.text.size())
                || it->first == item.text))
            foldedText = it->second;
        else
            foldedText = TextFolding::fold(item.text);
        if (TextFolding::containsFolded(foldedText, folded))
            out.append(item);
        if (newCache)
            newCache->insert(item.id, { item.text, foldedText });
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

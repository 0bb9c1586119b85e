/*
 * Serves a list of notes to a view and works out which rows a new list touches. A new list is
 * tried in turn as an insertion at the top, a single removal and an in-place change, with a full
 * reset as the last resort. The selection is kept apart as an id, so it survives any change of the
 * list.
 */
#include "interface/main_window/model/HistoryListModel.h"

#include <algorithm>
#include <iterator>

HistoryListModel::HistoryListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

namespace {

using Iter = NoteList::const_iterator;

Iter advanced(Iter it, qsizetype by)
{
    std::advance(it, by);
    return it;
}

// Compares as many notes as the first range has, so the second must hold at least that many; the
// callers check the sizes first.
bool sameIds(Iter a, Iter aEnd, Iter b)
{
    return std::equal(a, aEnd, b, [](const TranscriptionItem& x, const TranscriptionItem& y) { return x.id == y.id; });
}

bool sameString(const QString& a, const QString& b)
{
    // Unchanged notes share their texts with the previous list: no characters to compare.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// `speedup` counts although data() has no role for it, because item() hands out the whole note.
bool sameItem(const TranscriptionItem& a, const TranscriptionItem& b)
{
    return a.id == b.id && a.isUnread == b.isUnread && a.speedup == b.speedup
        && (a.text.isSharedWith(b.text) || a.text == b.text) && sameString(a.date, b.date)
        && sameString(a.duration, b.duration);
}

} // namespace

void HistoryListModel::setItems(const NoteList& items)
{
    // This copy keeps the previous list alive after m_items is replaced, for the comparison of
    // changed notes below.
    const NoteList old = m_items;
    const qsizetype oldSize = old.size();
    const qsizetype newSize = items.size();

    // The same list (a shared copy): nothing to do.
    if (old.isSharedWith(items) && oldSize == newSize)
        return;

    // Notes added at the top (a new dictation or note), the rest in the same order.
    if (newSize > oldSize && sameIds(old.begin(), old.end(), advanced(items.begin(), newSize - oldSize))) {
        // With old [B, C] and new [A, B, C], added is 1 and row 0 is inserted. An empty old list
        // also passes, so a first fill inserts every row.
        const qsizetype added = newSize - oldSize;
        beginInsertRows({}, 0, int(added - 1));
        m_items = items;
        endInsertRows();
        return;
    }
    // One note removed.
    if (newSize + 1 == oldSize) {
        qsizetype gone = 0;
        Iter o = old.begin();
        Iter n = items.begin();
        // Walks to the first difference: old [A, B, C] and new [A, C] stop at gone = 1, and the
        // rest matches once B is skipped. If the last note went, the loop ends at newSize and the
        // empty remainder matches.
        while (gone < newSize && o->id == n->id) {
            ++gone;
            ++o;
            ++n;
        }
        if (sameIds(n, items.end(), advanced(o, 1))) {
            beginRemoveRows({}, int(gone), int(gone));
            m_items = items;
            endRemoveRows();
            return;
        }
    }
    // The same notes in the same order, some of them changed (read, edited). Blocks of notes the two lists
    // still share are the same: only the rest is compared.
    const auto range = items.unsharedRange(old);
    // Without a range the whole list is compared.
    const qsizetype from = range ? range->first : 0;
    const qsizetype to = range ? range->second : newSize;
    if (newSize == oldSize && sameIds(old.iteratorAt(from), old.iteratorAt(to), items.iteratorAt(from))) {
        m_items = items;
        qsizetype first = -1, last = -1;
        qsizetype i = from;
        for (Iter o = old.iteratorAt(from), n = items.iteratorAt(from); i < to; ++o, ++n, ++i) {
            if (!sameItem(*o, *n)) {
                // One signal spans the first to the last changed row: changes in rows 3 and 7
                // report 3 to 7. If nothing differs, the list is still replaced, silently.
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        if (first >= 0)
            Q_EMIT dataChanged(index(int(first)), index(int(last)));
        return;
    }
    // Anything else, such as a new order or several notes gone, ends here.
    beginResetModel();
    m_items = items;
    endResetModel();
}

int HistoryListModel::rowOf(const QUuid& id) const
{
    if (id.isNull())
        return -1;
    // A linear scan, so its cost grows with the list.
    int row = 0;
    for (const TranscriptionItem& item : m_items) {
        if (item.id == id)
            return row;
        ++row;
    }
    return -1;
}

void HistoryListModel::setSelectedId(const QUuid& id)
{
    if (id == m_selectedId)
        return;
    // An id not in the list gives -1 and no signal, but is remembered: data() marks the note once
    // a later list contains it.
    const int oldRow = rowOf(m_selectedId);
    m_selectedId = id;
    const int newRow = rowOf(id);
    if (oldRow >= 0)
        Q_EMIT dataChanged(index(oldRow), index(oldRow), { SelectedRole });
    if (newRow >= 0)
        Q_EMIT dataChanged(index(newRow), index(newRow), { SelectedRole });
}

int HistoryListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const TranscriptionItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.text.toString();
    case IdRole:
        return item.id;
    case DateRole:
        return item.date;
    case DurationRole:
        return item.duration;
    case UnreadRole:
        // A note with no unread flag counts as read.
        return item.isUnread.value_or(false);
    case SelectedRole:
        return !m_selectedId.isNull() && item.id == m_selectedId;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return { { Qt::DisplayRole, "text" }, { IdRole, "id" }, { DateRole, "date" }, { DurationRole, "duration" },
        { UnreadRole, "isUnread" }, { SelectedRole, "isSelected" } };
}

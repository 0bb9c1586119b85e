#pragma once

#include "dictation/NoteList.h"
#include "dictation/TranscriptionItem.h"

#include <QAbstractListModel>
#include <QUuid>

// The notes the sidebar lists (the whole history, or the last search result), for a list view with a
// painted card per row. It holds a shared copy of the list, so even 50,000 notes cost no copying, and
// turns a change into the smallest model change it can see (a note added at the top, one removed,
// notes changed in place), so the view keeps its scroll position and repaints only what moved.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        DateRole,
        DurationRole,
        UnreadRole,
        SelectedRole,
    };

    explicit HistoryListModel(QObject* parent = nullptr);

    void setItems(const NoteList& items);
    const NoteList& items() const { return m_items; }
    const TranscriptionItem& item(int row) const { return m_items.at(row); }
    // The row of the note with `id`, or -1.
    int rowOf(const QUuid& id) const;

    // The note drawn as selected (a null id selects none).
    void setSelectedId(const QUuid& id);
    QUuid selectedId() const { return m_selectedId; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    NoteList m_items;
    QUuid m_selectedId;
};

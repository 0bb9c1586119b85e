#pragma once

#include "dictation/TranscriptionItem.h"

#include <QStyledItemDelegate>

class QPainter;

// One note's card in the history list, painted (never a widget per note, so the list stays smooth at
// tens of thousands of notes): the unread dot, the long date, the time and the duration in a header
// row, and the note's text as stored in at most two lines, cut at the end of the second. Every card
// has the same height (two preview lines), which lets the list skip measuring rows.
namespace HistoryCard {

// The card's height, its outer gap under it included.
int rowHeight();
// The space left below each card (the list's spacing).
constexpr int gap = 8;
// The list's side padding.
constexpr int sideInset = 8;

void paint(QPainter& painter, const QRectF& card, const TranscriptionItem& item, bool isSelected);

// The preview as shown at `width`: the first two lines, the second ending in "…" when text remains.
QStringList previewLines(const QString& text, qreal width);
// The same for a note's text, laying out only as much of a long text as the two lines need.
QStringList previewLines(const NoteText& text, qreal width);

} // namespace HistoryCard

// Paints HistoryCard for each row of a HistoryListModel. The card under a pressed mouse button wears
// the kit's pressed look (96 % of its size, 80 % opacity), as the kit's buttons do.
class HistoryCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setPressedRow(int row) { m_pressedRow = row; }
    int pressedRow() const { return m_pressedRow; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_pressedRow = -1;
};

#pragma once

#include "interface/main_window/model/TextOffsetMap.h"
#include "interface/main_window/model/WordAlignment.h"

#include <QRect>
#include <QTextEdit>
#include <optional>

// What the two read-only transcript views share: the look (15 px regular in `uiInk`, no background,
// 10 px above and below the text), no drops (a file dropped on a note reaches the window), the map
// between the note's UTF-16 offsets and document positions, colours painted as extra selections (they
// never touch the document, so moving one re-lays nothing out), and selection reports in note offsets.
class TranscriptTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit TranscriptTextView(QWidget* parent = nullptr);

    // The note text the document was built from.
    QString noteText() const { return m_noteText; }
    const TextOffsetMap& offsetMap() const { return m_map; }

    // A note range as a document cursor with that selection.
    QTextCursor cursorFor(const WordAlignment::Range& range) const;
    // Scrolls so that the note range is visible, leaving the selection alone.
    void scrollRangeToVisible(const WordAlignment::Range& range);
    // The screen rectangle of a non-empty note range, or nothing.
    std::optional<QRect> selectionScreenRect(const WordAlignment::Range& range) const;
    // The note offset of the character under a point of the viewport.
    qsizetype noteOffsetAt(const QPoint& viewportPoint) const;

Q_SIGNALS:
    // Every change of the selection: the note range and its screen rectangle, or {NotFound, 0} and
    // nothing when the selection is empty.
    void noteSelectionChanged(const WordAlignment::Range& range, const std::optional<QRect>& screenRect);

protected:
    // Replaces the whole document with `text` (kept exactly as the note has it).
    void setNoteText(const QString& text);
    QTextEdit::ExtraSelection colouredRange(const WordAlignment::Range& range, const QColor& colour) const;
    bool inText(const WordAlignment::Range& range) const;

private:
    void reportSelection();

    QString m_noteText;
    TextOffsetMap m_map;
};

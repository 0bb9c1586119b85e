/*
 * Translates between ranges in the note and positions in the document for read-only transcript
 * views. setNoteText replaces the text, the offset map and the document together; the other
 * methods rely on those three agreeing. Ranges go through the map to become cursors for colouring,
 * scrolling and screen rectangles, while points and selections go back through it to become note
 * offsets.
 */
#include "interface/main_window/TranscriptTextView.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/main_window/NoteTextSurface.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>

TranscriptTextView::TranscriptTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setUpNoteTextSurface(*this);
    setCursorWidth(0); // read-only: a selection, never a caret
    Kit::setPaletteColor(this, QPalette::Text, Palette::uiInk());
    Kit::setPaletteColor(this, QPalette::Base, DynamicColor::fixed(Qt::transparent));
    connect(this, &QTextEdit::selectionChanged, this, &TranscriptTextView::reportSelection);
}

void TranscriptTextView::setNoteText(const QString& text)
{
    m_noteText = text;
    // The map is renewed before the document changes, so a conversion asked for during the change
    // already uses the new text.
    m_map = TextOffsetMap(text);
    // The old selections hold cursors into the content about to be replaced; a subclass sets its
    // colours again afterwards.
    setExtraSelections({});
    document()->setPlainText(text);
    // The margins are set after the text because setPlainText starts the document anew, with a
    // default root frame.
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    frame.setTopMargin(10);
    frame.setBottomMargin(10);
    frame.setLeftMargin(0);
    frame.setRightMargin(0);
    document()->rootFrame()->setFrameFormat(frame);
    document()->setModified(false);
    // Cached line layouts make repaints of moved colours cheap in a long transcript.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        if (b.layout())
            b.layout()->setCacheEnabled(true);
}

// An end equal to the text's size is still inside: in a text of 10, location 7 with length 3
// passes and length 4 does not. A zero length passes too.
bool TranscriptTextView::inText(const WordAlignment::Range& r) const
{
    return r.found() && r.location >= 0 && r.length >= 0 && r.location + r.length <= m_noteText.size();
}

QTextCursor TranscriptTextView::cursorFor(const WordAlignment::Range& r) const
{
    QTextCursor c(document());
    // A range outside the text gives a cursor at the start with nothing selected, so colouring it
    // paints nothing.
    if (!inText(r))
        return c;
    c.setPosition(int(m_map.toDocument(r.location)));
    c.setPosition(int(m_map.toDocument(r.location + r.length)), QTextCursor::KeepAnchor);
    return c;
}

QTextEdit::ExtraSelection TranscriptTextView::colouredRange(const WordAlignment::Range& r, const QColor& colour) const
{
    QTextEdit::ExtraSelection s;
    s.cursor = cursorFor(r);
    s.format.setBackground(colour);
    return s;
}

void TranscriptTextView::scrollRangeToVisible(const WordAlignment::Range& r)
{
    if (!inText(r))
        return;
    QTextCursor from = cursorFor(r);
    QTextCursor start(document());
    start.setPosition(from.selectionStart());
    QTextCursor end(document());
    end.setPosition(from.selectionEnd());
    const QRect top = cursorRect(start);
    const QRect bottom = cursorRect(end);
    const QRect visible = viewport()->rect();
    QScrollBar* bar = verticalScrollBar();
    // Leaves a third of the view as a margin. In a view 300 high, a top at -50 scrolls by -50 -
    // 100 = -150 and lands at 100. A range already in view does not scroll.
    if (top.top() < visible.top())
        bar->setValue(bar->value() + top.top() - visible.top() - visible.height() / 3);
    else if (bottom.bottom() > visible.bottom())
        bar->setValue(bar->value() + bottom.bottom() - visible.bottom() + visible.height() / 3);
}

std::optional<QRect> TranscriptTextView::selectionScreenRect(const WordAlignment::Range& r) const
{
    if (!inText(r) || r.length <= 0)
        return std::nullopt;
    const QTextCursor sel = cursorFor(r);
    QTextCursor a(document());
    a.setPosition(sel.selectionStart());
    QTextCursor b(document());
    b.setPosition(sel.selectionEnd());
    QRect ra = cursorRect(a);
    QRect rb = cursorRect(b);
    QRect box = ra.united(rb);
    if (ra.top() != rb.top()) // over several lines: the whole width of the text
        box = QRect(0, ra.top(), viewport()->width(), rb.bottom() - ra.top() + 1);
    // The rectangle was built in viewport coordinates; only its corner needs mapping, as the size
    // stays the same.
    return QRect(viewport()->mapToGlobal(box.topLeft()), box.size());
}

qsizetype TranscriptTextView::noteOffsetAt(const QPoint& viewportPoint) const
{
    // The cursor nearest the point lies after the character when the right half of it was hit.
    const QTextCursor c = cursorForPosition(viewportPoint);
    int position = c.position();
    // With characters 8 wide, a hit at x = 14 gives the cursor at 16, after the second character,
    // so it steps back to 1; a hit at x = 10 gives the cursor at 8 and stays. At a block start,
    // stepping back would land in the previous paragraph.
    if (position > 0 && cursorRect(c).left() > viewportPoint.x() && !c.atBlockStart())
        --position;
    return m_map.toNote(position);
}

void TranscriptTextView::reportSelection()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        Q_EMIT noteSelectionChanged({}, std::nullopt);
        return;
    }
    // selectionStart is never after selectionEnd, even for a selection dragged backwards, so the
    // length cannot be negative.
    const qsizetype from = m_map.toNote(c.selectionStart());
    const qsizetype to = m_map.toNote(c.selectionEnd());
    const WordAlignment::Range r { from, to - from };
    Q_EMIT noteSelectionChanged(r, selectionScreenRect(r));
}

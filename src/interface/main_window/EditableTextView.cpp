#include "interface/main_window/EditableTextView.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/main_window/NoteTextSurface.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>

EditableTextView::EditableTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setUpNoteTextSurface(*this);
    m_placeholder = QCoreApplication::translate("Brimvel", "Начните вводить текст…");
    applyLook();
    Kit::onAppearanceChange(this, [this] { applyLook(); });

    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (m_filling)
            return;
        m_mirror.apply(*document(), position, removed, added);
        // The change reaches the window's state on the next turn, as the text system's own
        // notifications do, with the text as it is then.
        QPointer<EditableTextView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                Q_EMIT self->textEdited(self->m_mirror.text());
        });
    });
}

void EditableTextView::applyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::Text, Palette::uiInk().resolved());
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void EditableTextView::resetText(const QString& text)
{
    m_filling = true;
    document()->setPlainText(text);
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    frame.setTopMargin(10);
    frame.setBottomMargin(10);
    frame.setLeftMargin(0);
    frame.setRightMargin(0);
    document()->rootFrame()->setFrameFormat(frame);
    document()->clearUndoRedoStacks();
    m_filling = false;
    m_mirror.reset(text);
    applyLook();
    // A new editing session takes the keyboard focus once more.
    m_didFocus = false;
    if (isVisible())
        takeFocusOnce();
}

void EditableTextView::setText(const QString& text)
{
    if (text == m_mirror.text() || hasFocus())
        return;
    resetText(text);
}

void EditableTextView::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!m_mirror.text().isEmpty())
        return;
    // Over the first line, where the caret stands; it takes no clicks (it is only painted).
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(Palette::uiMidGray().resolved(0.55));
    p.drawText(QPointF(5, 10 + QFontMetricsF(font()).ascent()), m_placeholder);
}

void EditableTextView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    takeFocusOnce();
}

void EditableTextView::takeFocusOnce()
{
    if (m_didFocus)
        return;
    m_didFocus = true;
    setFocus(Qt::OtherFocusReason);
    moveCursor(QTextCursor::End);
}

#pragma once

#include "interface/main_window/model/EditorTextMirror.h"

#include <QTextEdit>

// The note editor: plain text in the transcripts' look (15 px regular in `uiInk`, no background, 10 px
// above and below), undo on, no drops (a file dropped on a note reaches the window), and the note's
// text kept exactly (EditorTextMirror) rather than read back from the document. While empty it shows
// "Начните вводить текст…"; clicks on that placeholder reach the editor. It takes the keyboard focus
// once per editing session (resetText), when it is shown.
class EditableTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit EditableTextView(QWidget* parent = nullptr);

    // The exact text being edited.
    QString text() const { return m_mirror.text(); }
    // Shows `text` unless it is what the editor already holds or the user is typing in it (has the
    // keyboard focus): an outside change never replaces what is being typed.
    void setText(const QString& text);
    // Fills the editor with `text` whatever its state (a new editing session).
    void resetText(const QString& text);
    // Shown while the text is empty.
    QString placeholder() const { return m_placeholder; }

Q_SIGNALS:
    // The user changed the text; sent one event-loop turn after the change, with the exact text.
    void textEdited(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();
    void takeFocusOnce();

    EditorTextMirror m_mirror;
    QString m_placeholder;
    bool m_filling = false;
    bool m_didFocus = false;
};

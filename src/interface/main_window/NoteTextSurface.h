#pragma once

#include <QFont>
#include <QTextDocument>
#include <QTextEdit>

// The look every view of a note's text shares, read or edited: no frame, no background of its own (the
// pane's shows through), 15 px text flush with the edges, and no drops (a dropped file must reach the
// window's import, not turn into "file:///…" in the text).
inline void setUpNoteTextSurface(QTextEdit& edit)
{
    edit.setFrameShape(QFrame::NoFrame);
    edit.setAcceptDrops(false);
    edit.viewport()->setAcceptDrops(false);
    edit.viewport()->setAutoFillBackground(false);
    edit.setAutoFillBackground(false);
    edit.setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QFont f = edit.font();
    f.setPixelSize(15);
    f.setWeight(QFont::Normal);
    edit.setFont(f);
    edit.document()->setDefaultFont(f);
    edit.document()->setDocumentMargin(0);
}

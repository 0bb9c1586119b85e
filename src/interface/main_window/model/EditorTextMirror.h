#pragma once

#include "interface/main_window/model/TextOffsetMap.h"

#include <QString>

class QTextDocument;

// The exact text of a note while it is edited in a QTextDocument. The document folds "\r\n" into one
// block break and its plain text turns CR, U+2028, U+2029 and NBSP into other characters, so reading
// the text back from it would rewrite the note. The mirror starts from the note's own text and applies
// each change the document reports (QTextDocument::contentsChange): untouched characters stay as the
// note had them, inserted ones are taken from the document with its block breaks written as "\n".
class EditorTextMirror {
public:
    // The text the document was just filled with (setPlainText).
    void reset(const QString& text);
    // One reported change: `removed` document positions at `position` gave way to `added` positions of
    // `document` (after the change). Counts beyond the end are clamped (setPlainText and clear()
    // report one position more than the text has).
    void apply(const QTextDocument& document, int position, int removed, int added);

    const QString& text() const { return m_text; }

private:
    QString m_text;
    TextOffsetMap m_map;
};

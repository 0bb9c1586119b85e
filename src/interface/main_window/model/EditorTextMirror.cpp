/*
 * Splices each change of an edited document into a separate copy of the note; changes must arrive
 * in order, since each is located through a map of the text left by the one before.
 */
#include "interface/main_window/model/EditorTextMirror.h"

#include <QTextDocument>

void EditorTextMirror::reset(const QString& text)
{
    m_text = text;
    m_map = TextOffsetMap(text);
}

void EditorTextMirror::apply(const QTextDocument& document, int position, int removed, int added)
{
    // The map still describes the text before the change, `document` the text after it: removals
    // are clamped to the old length, insertions to the new.
    const qsizetype oldLength = m_map.documentLength();
    const qsizetype newLength = std::max(0, document.characterCount() - 1); // without the final block end
    const qsizetype pos = std::clamp<qsizetype>(position, 0, oldLength);
    const qsizetype gone = std::clamp<qsizetype>(removed, 0, oldLength - pos);
    const qsizetype come = std::clamp<qsizetype>(added, 0, std::max<qsizetype>(0, newLength - pos));

    const qsizetype from = m_map.toNote(pos);
    const qsizetype to = m_map.toNote(pos + gone);
    QString inserted;
    inserted.reserve(come);
    for (qsizetype i = 0; i < come; ++i) {
        const QChar c = document.characterAt(int(pos + i));
        inserted.append(c == QChar::ParagraphSeparator ? QChar(u'\n') : c);
    }
    m_text.replace(from, to - from, inserted);
    m_map = TextOffsetMap(m_text);
}

#pragma once

#include <QList>
#include <QString>

// Between a note's UTF-16 offsets and the positions of a QTextDocument made from it with setPlainText.
// The document turns each "\r\n" into one block break, so every later position shifts by one; every
// other unit (a lone CR, U+2028, U+2029, NBSP, surrogates, marks) keeps one position of its own. Word
// ranges, find matches and selections cross this map, so they always name the note's own characters.
class TextOffsetMap {
public:
    TextOffsetMap() = default;
    explicit TextOffsetMap(const QString& noteText);

    qsizetype noteLength() const { return m_noteLength; }
    qsizetype documentLength() const { return m_noteLength - m_collapsed.size(); }

    // The document position of a note offset (clamped to the text). The "\n" of a "\r\n" shares the
    // position of its "\r".
    qsizetype toDocument(qsizetype noteOffset) const;
    // The note offset of a document position (clamped): the first unit that maps there.
    qsizetype toNote(qsizetype documentPosition) const;

private:
    qsizetype m_noteLength = 0;
    QList<qsizetype> m_collapsed; // note offsets of the "\n" of every "\r\n", ascending
    QList<qsizetype> m_collapsedAt; // the document position each of them shares with its "\r"
};

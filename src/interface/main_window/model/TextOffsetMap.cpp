/*
 * One pass records every "\r\n" in two ascending lists, which the two conversions then search by
 * bisection.
 */
#include "interface/main_window/model/TextOffsetMap.h"

#include <algorithm>

TextOffsetMap::TextOffsetMap(const QString& noteText)
    : m_noteLength(noteText.size())
{
    for (qsizetype i = 1; i < noteText.size(); ++i) {
        if (noteText.at(i) == u'\n' && noteText.at(i - 1) == u'\r') {
            // Must run before the append below, as the size counts earlier pairs only:
            // "a\r\nb\r\n" yields 1, then 3.
            m_collapsedAt.append(i - 1 - m_collapsed.size());
            m_collapsed.append(i);
        }
    }
}

qsizetype TextOffsetMap::toDocument(qsizetype noteOffset) const
{
    const qsizetype o = std::clamp<qsizetype>(noteOffset, 0, m_noteLength);
    const qsizetype before = std::upper_bound(m_collapsed.cbegin(), m_collapsed.cend(), o) - m_collapsed.cbegin();
    return o - before;
}

qsizetype TextOffsetMap::toNote(qsizetype documentPosition) const
{
    const qsizetype p = std::clamp<qsizetype>(documentPosition, 0, documentLength());
    // Unlike upper_bound above, lower_bound leaves out a pair at p itself, so p maps to its "\r".
    const qsizetype before = std::lower_bound(m_collapsedAt.cbegin(), m_collapsedAt.cend(), p) - m_collapsedAt.cbegin();
    return p + before;
}

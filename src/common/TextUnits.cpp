#include "common/TextUnits.h"

#include <QTextBoundaryFinder>

namespace TextUnits {

qsizetype graphemeCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isUtf16Boundary(const QString& text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return pos >= 0 && pos <= text.size();
    return !(text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate());
}

} // namespace TextUnits

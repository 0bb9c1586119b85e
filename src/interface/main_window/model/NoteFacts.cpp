/*
 * Turns a note's speed, length and reading time into display text; both length texts start from
 * one character count supplied by the caller.
 */
#include "interface/main_window/model/NoteFacts.h"

#include "common/NumberText.h"
#include "common/TextUnits.h"

#include <QCoreApplication>

namespace NoteFacts {

QString speedText(std::optional<double> speedup)
{
    // The negated comparison also sends NaN to "x1".
    if (!speedup || !(*speedup > 0))
        return QStringLiteral("x1");
    return QLatin1Char('x') + NumberText::fixed(*speedup, 0);
}

qsizetype characterCount(const QString& text)
{
    return TextUnits::graphemeCount(text);
}

qsizetype readingMinutes(qsizetype characters)
{
    // Integer division drops the remainder: 1799 characters give 1 minute, 1800 give 2.
    return std::max<qsizetype>(1, characters / 900);
}

QString characterText(qsizetype characters)
{
    return QString::number(characters) + QLatin1Char(' ') + QCoreApplication::translate("Brimvel", "зн");
}

QString readingTimeText(qsizetype characters)
{
    return QLatin1Char('~') + QString::number(readingMinutes(characters)) + QLatin1Char(' ')
        + QCoreApplication::translate("Brimvel", "мин чтения");
}

} // namespace NoteFacts

/*
 * Splits the stored text at its comma, rewrites the date through the default QLocale and hands
 * back the pieces as they are when the date is unreadable.
 */
#include "interface/main_window/model/DateFormattingHelper.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace DateFormattingHelper {

std::pair<QString, QString> formatRussianDate(const QString& stored)
{
    const QStringList pieces = stored.split(QStringLiteral(", "));
    const QString datePart = pieces.value(0);
    const QString timePart = pieces.value(1);
    // "dd.MM.yyyy" exactly: two-digit day and month, four-digit year.
    static const QRegularExpression exact(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    const QDate date
        = exact.match(datePart).hasMatch() ? QDate::fromString(datePart, QStringLiteral("dd.MM.yyyy")) : QDate();
    // The pattern alone is not enough: "31.02.2024" matches it but is no calendar date, so it
    // comes back unchanged.
    if (!date.isValid())
        return { datePart, timePart };
    return { QLocale().toString(date, QStringLiteral("d MMMM yyyy")), timePart };
}

} // namespace DateFormattingHelper

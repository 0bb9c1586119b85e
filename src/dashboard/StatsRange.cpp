/*
 * Lists the three periods and turns each into its stored text and back; the way back tries the
 * texts from rawValue in turn, so the two directions cannot drift apart.
 */
#include "dashboard/StatsRange.h"

namespace StatsRanges {

QList<StatsRange> allCases()
{
    return { StatsRange::Week, StatsRange::Month, StatsRange::All };
}

QString rawValue(StatsRange range)
{
    switch (range) {
    case StatsRange::Week:
        return QStringLiteral("week");
    case StatsRange::Month:
        return QStringLiteral("month");
    case StatsRange::All:
        break;
    }
    return QStringLiteral("all");
}

std::optional<StatsRange> fromRawValue(QStringView text)
{
    for (const StatsRange range : allCases()) {
        if (text == rawValue(range))
            return range;
    }
    return std::nullopt;
}

} // namespace StatsRanges

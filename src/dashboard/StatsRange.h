#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The dashboard's period: the last week, the last month or the whole history.
enum class StatsRange { Week, Month, All };

namespace StatsRanges {

// Week, month, all: the order in which the store computes them.
QList<StatsRange> allCases();
// "week", "month", "all"; also the period's identity in lists.
QString rawValue(StatsRange range);
// The exact, case-sensitive raw value; nullopt for any other text.
std::optional<StatsRange> fromRawValue(QStringView text);

} // namespace StatsRanges

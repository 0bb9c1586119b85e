/*
 * Converts an UpdateInfo to its stored JSON and back. An empty digest or a size that is not
 * positive is left out when writing, and reading turns the missing member into an empty string or
 * 0.
 */
#include "dictation/UpdateInfo.h"

#include "common/Json.h"

#include <cmath>

QByteArray toJson(const UpdateInfo& info)
{
    Json::ObjectWriter w;
    w.add(QStringLiteral("version"), info.version);
    w.add(QStringLiteral("codename"), info.codename);
    w.add(QStringLiteral("url"), info.url);
    if (!info.sha256.isEmpty())
        w.add(QStringLiteral("sha256"), info.sha256);
    if (info.size > 0)
        w.add(QStringLiteral("size"), double(info.size));
    return w.bytes();
}

std::optional<UpdateInfo> updateInfoFromJson(const QByteArray& bytes)
{
    const auto o = Json::parseObject(bytes);
    if (!o)
        return std::nullopt;
    const auto version = Json::string(*o, QStringLiteral("version"));
    const auto codename = Json::string(*o, QStringLiteral("codename"));
    const auto url = Json::string(*o, QStringLiteral("url"));
    const auto sha = Json::optionalString(*o, QStringLiteral("sha256"));
    const auto size = Json::optionalNumber(*o, QStringLiteral("size"));
    // For sha and size the outer optional fails the whole read, while an empty inner one only
    // means that the member is absent.
    if (!version || !codename || !url || !sha || !size)
        return std::nullopt;
    // 2048 is kept; 0.5, -3 and 2048.5 become 0. The upper bound lies below 2^53, where a double
    // still holds every whole number exactly.
    const double stored = size->value_or(0);
    // Stored by an older version without it, or not a whole number of bytes: no size known.
    const bool whole = stored >= 1 && stored < 9.0e15 && stored == std::floor(stored);
    return UpdateInfo { *version, *codename, *url, sha->value_or(QString()), whole ? qint64(stored) : 0 };
}

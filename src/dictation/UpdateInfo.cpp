#include "dictation/UpdateInfo.h"

#include "common/Json.h"

QByteArray toJson(const UpdateInfo& info)
{
    Json::ObjectWriter w;
    w.add(QStringLiteral("version"), info.version);
    w.add(QStringLiteral("codename"), info.codename);
    w.add(QStringLiteral("url"), info.url);
    if (!info.sha256.isEmpty())
        w.add(QStringLiteral("sha256"), info.sha256);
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
    if (!version || !codename || !url || !sha)
        return std::nullopt;
    return UpdateInfo { *version, *codename, *url, sha->value_or(QString()) };
}

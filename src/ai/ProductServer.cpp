/*
 * Builds the server's addresses from one base setting, looked up anew on each call; without it,
 * the absence passes through `address` to its callers.
 */
#include "ai/ProductServer.h"

#include "common/BuildSetting.h"

#include <QtGlobal>

namespace ProductServer {

std::optional<QString> baseAddress()
{
    const QString base = addressSetting("BRIMVEL_SERVER_URL", BRIMVEL_SERVER_URL);
    if (base.isEmpty())
        return std::nullopt;
    return base;
}

bool isConfigured()
{
    return baseAddress().has_value();
}

std::optional<QString> address(const QString& path)
{
    // The path is appended as it stands, so "/login/" must bring its own leading slash.
    const auto base = baseAddress();
    if (!base)
        return std::nullopt;
    return *base + path;
}

QString aiBasePath()
{
    return QStringLiteral("/api/v1");
}

QString verifyPath()
{
    return QStringLiteral("/api/v1/auth/verify");
}

QUrl loginURL()
{
    const auto text = address(QStringLiteral("/login/"));
    return text ? QUrl(*text) : QUrl();
}

} // namespace ProductServer

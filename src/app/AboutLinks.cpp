#include "app/AboutLinks.h"

#include "ai/ProductServer.h"
#include "app/update/ReleaseFeed.h"

namespace {

constexpr const char* kSupportChat = "https://t.me/brimvel_support";
constexpr const char* kSite = "https://brimvel.app";

} // namespace

namespace AboutLinks {

QString versionText(const QString& version)
{
    return QLatin1Char('v') + version;
}

QUrl repository()
{
    return QUrl(QStringLiteral("https://github.com/%1/%2").arg(ReleaseFeed::owner(), ReleaseFeed::repository()));
}

QUrl releases()
{
    return QUrl(repository().toString() + QStringLiteral("/releases"));
}

QUrl site()
{
    if (const auto base = ProductServer::baseAddress())
        return QUrl(*base);
    return QUrl(QString::fromLatin1(kSite));
}

QUrl support()
{
    return QUrl(QString::fromLatin1(kSupportChat));
}

QUrl licence()
{
    const auto a = ProductServer::address(QStringLiteral("/docs/public-offer/"));
    return a ? QUrl(*a) : QUrl();
}

QUrl privacyPolicy()
{
    const auto a = ProductServer::address(QStringLiteral("/docs/privacy-policy/"));
    return a ? QUrl(*a) : QUrl();
}

} // namespace AboutLinks

/*
 * Works out the addresses behind the application's links from its settings, the release feed and
 * the shipped files. An empty address means that there is nothing to open, and callers have to
 * check for it. The site falls back on the product server, and the two legal pages fall back on
 * shipped documents when there is no site at all.
 */
#include "app/AboutLinks.h"

#include "ai/ProductServer.h"
#include "app/update/ReleaseFeed.h"
#include "common/BuildSetting.h"
#include "common/Paths.h"

namespace {

QUrl shippedDocument(const QString& name)
{
    // An empty path is caught first, so that a missing document gives an empty address and not one
    // made from an empty file path.
    const QString path = Paths::documentFile(name);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// One of the site's pages, or the shipped document when no site is set.
QUrl document(const QString& sitePath, const QString& shippedName)
{
    const QUrl base = AboutLinks::site();
    if (base.isEmpty())
        return shippedDocument(shippedName);
    return QUrl(base.toString() + sitePath);
}

} // namespace

namespace AboutLinks {

QString versionText(const QString& version)
{
    return QLatin1Char('v') + version;
}

QUrl repository()
{
    if (!ReleaseFeed::isConfigured())
        return {};
    QUrl page(ReleaseFeed::apiUrl());
    if (!page.isValid() || page.host().isEmpty())
        return {};
    // Drops the four characters of the prefix to get from the API's host to that of the web pages;
    // a host without it stays as it is.
    if (page.host().startsWith(QLatin1String("api.")))
        page.setHost(page.host().mid(4));
    // Replaces the API's path with owner and repository, while the scheme and any port carry over.
    page.setPath(QLatin1Char('/') + ReleaseFeed::owner() + QLatin1Char('/') + ReleaseFeed::repository());
    return page;
}

QUrl releases()
{
    const QUrl page = repository();
    // Without the check, an unconfigured feed would yield a bare "/releases", which no longer
    // counts as empty.
    return page.isEmpty() ? QUrl() : QUrl(page.toString() + QStringLiteral("/releases"));
}

QUrl site()
{
    // The site's own setting wins over the product server's address.
    const QString own = addressSetting("BRIMVEL_SITE_URL", BRIMVEL_SITE_URL);
    if (!own.isEmpty())
        return QUrl(own);
    if (const auto base = ProductServer::baseAddress())
        return QUrl(*base);
    return {};
}

QUrl support()
{
    const QString address = addressSetting("BRIMVEL_SUPPORT_URL", BRIMVEL_SUPPORT_URL);
    return address.isEmpty() ? QUrl() : QUrl(address);
}

QUrl licence()
{
    return document(QStringLiteral("/docs/public-offer/"), QStringLiteral("LICENSE"));
}

QUrl privacyPolicy()
{
    return document(QStringLiteral("/docs/privacy-policy/"), QStringLiteral("PRIVACY.md"));
}

QUrl licenceFile()
{
    // Unlike licence(), this gives the shipped text even when a site is set.
    return shippedDocument(QStringLiteral("LICENSE"));
}

} // namespace AboutLinks

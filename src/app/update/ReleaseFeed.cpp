/*
 * Resolves where releases are looked up and which download addresses may be used. Each getter
 * reads its setting anew, and both the feed address and the download check build on apiUrl, so
 * they follow the same host. isConfigured only tests for non-empty settings; latestReleaseUrl can
 * still come back invalid, and callers must check it.
 */
#include "app/update/ReleaseFeed.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {

// A variable that is unset or only blanks falls back to the built-in value, so the environment
// cannot empty a setting.
QString setting(const char* env, const char* builtIn)
{
    const QString value = qEnvironmentVariable(env).trimmed();
    return value.isEmpty() ? QString::fromUtf8(builtIn).trimmed() : value;
}

// The first character must be a letter or digit, which rules out "." and ".." as path segments;
// "my-app.2" passes, "a/b" does not.
bool isPlainName(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    return re.match(s).hasMatch();
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal addresses parse here; any other host name gives a null address, and nothing is
    // looked up.
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

// The port an address connects to, its scheme's default when it names none.
int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

namespace ReleaseFeed {

bool isConfigured()
{
    return !apiUrl().isEmpty() && !owner().isEmpty() && !repository().isEmpty();
}

QString apiUrl()
{
    // Trailing slashes go because latestReleaseUrl appends a path that starts with one.
    QString url = setting("BRIMVEL_RELEASE_API_URL", BRIMVEL_RELEASE_API_URL);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString owner()
{
    return setting("BRIMVEL_RELEASE_OWNER", BRIMVEL_RELEASE_OWNER);
}

QString repository()
{
    return setting("BRIMVEL_RELEASE_REPOSITORY", BRIMVEL_RELEASE_REPOSITORY);
}

QUrl latestReleaseUrl()
{
    // The owner and repository become path segments: only plain names are accepted.
    if (!isPlainName(owner()) || !isPlainName(repository()))
        return {};
    const QUrl base(apiUrl(), QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty()
        || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http")))
        return {};
    QUrl url = base;
    // A path in the setting is kept: "/api/v3" becomes
    // "/api/v3/repos/<owner>/<repository>/releases/latest".
    url.setPath(base.path() + QStringLiteral("/repos/") + owner() + QLatin1Char('/') + repository()
        + QStringLiteral("/releases/latest"));
    return url;
}

QString assetSuffix()
{
    return QStringLiteral(".AppImage");
}

bool isAcceptableAssetUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QUrl api(apiUrl(), QUrl::StrictMode);
    const QString apiHost = api.host().toLower();
    const QString host = url.host().toLower();
    if (apiHost.isEmpty())
        return false;
    // The same host on another port may be another program altogether: the port must be the feed's too.
    if (effectivePort(url) != effectivePort(api))
        return false;
    if (api.scheme() == QLatin1String("http") && isLoopbackHost(apiHost))
        return host == apiHost && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (url.scheme() != QLatin1String("https"))
        return false;
    if (host == apiHost)
        return true;
    // For a feed on "api.example" this accepts "example", but not "files.example".
    return apiHost.startsWith(QLatin1String("api.")) && host == apiHost.mid(4);
}

} // namespace ReleaseFeed

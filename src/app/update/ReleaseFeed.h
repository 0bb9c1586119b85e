#pragma once

#include <QString>
#include <QUrl>

// Where the update check looks: the release feed's latest-release endpoint. The host, owner and
// repository are build settings, empty by default; BRIMVEL_RELEASE_API_URL, BRIMVEL_RELEASE_OWNER and
// BRIMVEL_RELEASE_REPOSITORY override them at run time (tests point them at a loopback server).
namespace ReleaseFeed {

// Whether a feed is set at all: the host, the owner and the repository. Without one no update check runs.
bool isConfigured();
QString apiUrl();
QString owner();
QString repository();

// <api>/repos/<owner>/<repository>/releases/latest; invalid when a setting is unusable.
QUrl latestReleaseUrl();

// The name ending of the release asset we download: the Linux build is an AppImage.
QString assetSuffix();

// Whether a download address may be fetched: https on the feed's own hosts (the API host, and for an
// "api." host the site beside it, where releases keep their files), on the feed's port. A feed configured
// on a loopback http address (tests) accepts its own loopback host and port.
bool isAcceptableAssetUrl(const QUrl& url);

} // namespace ReleaseFeed

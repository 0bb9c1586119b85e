#pragma once

#include "dictation/UpdateInfo.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The pure rules of the update check: version order, the reading of the feed's answer and the
// download's progress text.
namespace UpdateCheck {

// -1: `a` is older than `b`, 0: the same, 1: `a` is newer. Every lower-case "v" is dropped, the parts
// between dots that are not decimal integers are dropped, and missing places count as 0 (1.2 == 1.2.0).
int compareVersions(const QString& a, const QString& b);

// The latest release as the feed describes it: its tag, its codename and its Linux asset.
struct Release {
    QString tagName;
    QString codename;
    QString assetUrl;
    QString assetSha256; // lower-case hex, empty when the feed publishes no sha256 digest for the asset
    qint64 assetSize = 0; // the asset's "size" in bytes; 0 when the feed gives none
};

// Reads the feed's answer: "tag_name", "name" and the first asset in "assets" whose "name" ends with
// ".AppImage", with its "browser_download_url", "digest" ("sha256:<hex>") and "size" (a whole number of bytes;
// any other value counts as none). nullopt when the body is
// not an object, or any of these is missing, of another type, or not a valid absolute address.
std::optional<Release> parseLatestRelease(const QByteArray& body);

// The last word of a release's name (split at single spaces), upper case: "Build Autumn Fox" → "FOX".
QString codenameOf(const QString& releaseName);

// "12 / 48 МБ (25%)": mebibytes written and expected, and the whole percentage; empty when the
// expected size is unknown (below one byte).
QString progressText(qint64 written, qint64 expected);

} // namespace UpdateCheck

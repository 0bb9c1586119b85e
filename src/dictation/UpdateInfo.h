#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A newer release found by the update check.
struct UpdateInfo {
    QString version; // the release's tag exactly as the feed gives it (may begin with "v")
    QString codename; // the last word of the release's name, upper case
    QString url; // the release's Linux asset (an AppImage)
    QString sha256; // the digest the release publishes for that asset, lower-case hex; empty when none
    qint64 size = 0; // the asset's size in bytes as the feed gives it; 0 when none

    bool operator==(const UpdateInfo&) const = default;
};

// The stored form ("cachedUpdateInfo"): {"version","codename","url"[,"sha256"][,"size"]}, members in that order.
QByteArray toJson(const UpdateInfo& info);
// Strict reading of the stored form; nullopt when a member is missing or of another type.
std::optional<UpdateInfo> updateInfoFromJson(const QByteArray& bytes);

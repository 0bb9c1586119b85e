#pragma once

#include <QString>

// A newer release found by the update check.
struct UpdateInfo {
    QString version;
    QString codename;
    QString url; // the release's Linux asset

    bool operator==(const UpdateInfo&) const = default;
};

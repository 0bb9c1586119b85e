#pragma once

#include "dictation/UpdateInfo.h"

#include <QObject>
#include <QString>
#include <optional>

// The update check, its state and its download, which the shell keeps. The engine publishes this
// state under the names views bind to and forwards the three operations.
class UpdateService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A newer release found by the last check, if any.
    virtual const std::optional<UpdateInfo>& updateInfo() const = 0;
    virtual bool isDownloadingUpdate() const = 0;
    virtual QString updateProgressText() const = 0;

    // Asks the release feed, at most every four hours unless `force`.
    virtual void checkUpdates(bool force = false) = 0;
    virtual void downloadAndInstallUpdate() = 0;
    virtual void cancelUpdateDownload() = 0;

Q_SIGNALS:
    // Each published on every assignment, also of an unchanged value.
    void updateInfoChanged();
    void isDownloadingUpdateChanged();
    void updateProgressTextChanged();
};

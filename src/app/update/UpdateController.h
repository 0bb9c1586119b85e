#pragma once

#include "dictation/UpdateService.h"

#include <functional>
#include <memory>

class QNetworkReply;
struct UpdateState;

// The update check against the release feed (at most every four hours unless forced, with the stored
// answer of the last check), the newer release it found, and the download of that release's asset,
// checked against its published digest before it is shown to the user. Main thread.
class UpdateController : public UpdateService {
    Q_OBJECT
public:
    // `revealDownloadedFile` shows the verified file to the user; unset, the desktop's file manager does.
    // Made once per start: a new version drops what the last check stored.
    explicit UpdateController(
        std::function<void(const QString& path)> revealDownloadedFile = {}, QObject* parent = nullptr);
    ~UpdateController() override;

    const std::optional<UpdateInfo>& updateInfo() const override { return m_updateInfo; }
    bool isDownloadingUpdate() const override { return m_isDownloadingUpdate; }
    QString updateProgressText() const override { return m_updateProgressText; }

    void checkUpdates(bool force = false) override;
    void downloadAndInstallUpdate() override;
    void cancelUpdateDownload() override;

private:
    friend struct UpdateControllerTestAccess;

    void versionBookkeeping();
    void publishCachedUpdate(const QString& running);
    void endDownload(const QString& outcome);
    // False (the download ended, the reason logged) when the answer announces, or `arriving` more bytes
    // would make, more than the asset may have.
    bool fitsTheCap(QNetworkReply* reply, qint64 arriving);
    void setUpdateInfo(const std::optional<UpdateInfo>& v);
    void setIsDownloadingUpdate(bool v);
    void setUpdateProgressText(const QString& v);

    std::unique_ptr<UpdateState> m_state;
    std::optional<UpdateInfo> m_updateInfo;
    bool m_isDownloadingUpdate = false;
    QString m_updateProgressText;
};

#include "app/update/UpdateController.h"

#include "app/update/ReleaseFeed.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateState.h"
#include "common/AppLogger.h"
#include "common/BoundedReply.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "platform/FileManager.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkRequest>

namespace {

constexpr auto kLastCheck = PreferenceKeys::lastUpdateCheck;
constexpr auto kCached = PreferenceKeys::cachedUpdateInfo;
constexpr auto kETag = PreferenceKeys::updateCheckETag;
constexpr qint64 kThrottleMs = 14400 * 1000;
constexpr int kCheckTimeoutMs = 10000;
// The download gives up when no data has arrived for this long.
constexpr int kDownloadStallMs = 60000;
// The feed's answer describes one release; a few hundred kilobytes at most. Anything far longer is cut off.
constexpr qint64 kFeedAnswerCap = 4 * 1024 * 1024;
constexpr qint64 kErrorPageCap = 64 * 1024;
// No release file comes near this: the AppImage holds the program, its libraries and the speech tools.
// A feed that gives a larger size, or an answer that runs past it when the feed gives none, is refused.
constexpr qint64 kLargestUpdateBytes = 1024LL * 1024 * 1024;

QString updateFileName()
{
    return QStringLiteral("Brimvel_Update") + ReleaseFeed::assetSuffix();
}

QNetworkAccessManager& networkOf(QObject* owner, UpdateState& s)
{
    if (!s.network)
        s.network = new QNetworkAccessManager(owner);
    return *s.network;
}

} // namespace

UpdateController::UpdateController(std::function<void(const QString& path)> revealDownloadedFile, QObject* parent)
    : UpdateService(parent)
    , m_state(std::make_unique<UpdateState>())
{
    m_state->revealDownloadedFile = std::move(revealDownloadedFile);
    versionBookkeeping();
    // Said once, at start: every later check returns without a word.
    if (!ReleaseFeed::isConfigured())
        AppLogger::shared().info(QStringLiteral("Update"),
            QStringLiteral("Проверка обновлений выключена: лента выпусков не задана в сборке"));
}

UpdateController::~UpdateController() = default;

// A new version drops the stored answer of the last check: it was about the version that ran then.
void UpdateController::versionBookkeeping()
{
    Preferences& p = Preferences::shared();
    const QString current = QCoreApplication::applicationVersion();
    const auto last = p.stored(PreferenceKeys::lastActiveVersion);
    if (last && *last != current) {
        p.remove(kCached);
        p.remove(kETag);
        p.remove(kLastCheck);
        QMetaObject::invokeMethod(
            this, [this] { setUpdateInfo(std::nullopt); }, Qt::QueuedConnection);
    }
    p.set(PreferenceKeys::lastActiveVersion, current);
}

void UpdateController::setUpdateInfo(const std::optional<UpdateInfo>& v)
{
    m_updateInfo = v;
    Q_EMIT updateInfoChanged();
}

void UpdateController::setIsDownloadingUpdate(bool v)
{
    m_isDownloadingUpdate = v;
    Q_EMIT isDownloadingUpdateChanged();
}

void UpdateController::setUpdateProgressText(const QString& v)
{
    m_updateProgressText = v;
    Q_EMIT updateProgressTextChanged();
}

// Publishes the stored answer of the last check when it still names a newer release; drops it otherwise.
void UpdateController::publishCachedUpdate(const QString& running)
{
    Preferences& p = Preferences::shared();
    if (!p.contains(kCached))
        return;
    const auto cached = updateInfoFromJson(p.get(kCached));
    if (cached && UpdateCheck::compareVersions(cached->version, running) > 0) {
        setUpdateInfo(cached);
    } else {
        p.remove(kCached);
        setUpdateInfo(std::nullopt);
    }
}

void UpdateController::checkUpdates(bool force)
{
    // A build without a release feed asks no one.
    if (!ReleaseFeed::isConfigured())
        return;
    UpdateState& s = *m_state;
    Preferences& p = Preferences::shared();
    const QDateTime last = p.get(kLastCheck);
    const QString running = QCoreApplication::applicationVersion();

    if (!force && last.isValid()) {
        const qint64 age = last.msecsTo(QDateTime::currentDateTimeUtc());
        // A time stamp from the future (a clock set back) counts as expired.
        if (age >= 0 && age < kThrottleMs) {
            publishCachedUpdate(running);
            return;
        }
    }

    if (s.checkReply && !force)
        return;

    const QUrl url = ReleaseFeed::latestReleaseUrl();
    if (!url.isValid()) {
        AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Адрес ленты выпусков не настроен"));
        p.set(kLastCheck, QDateTime::currentDateTimeUtc());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kCheckTimeoutMs);
    request.setRawHeader("Accept", "application/vnd.github+json");
    // The tag stands for the stored answer: without that answer a 304 would tell nothing, and a tag left
    // without one (stored from an error answer by an earlier version) would hide every new release.
    if (const auto etag = p.stored(kETag); etag && p.contains(kCached))
        request.setRawHeader("If-None-Match", etag->toUtf8());

    QNetworkReply* reply = networkOf(this, s).get(request);
    BoundedReply::collect(reply, kFeedAnswerCap);
    s.checkReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, running] {
        reply->deleteLater();
        Preferences& p = Preferences::shared();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        const auto stamp = [&p] { p.set(kLastCheck, QDateTime::currentDateTimeUtc()); };

        if (status == 304) {
            // Nothing new since the stored answer: a newer release found by an earlier start stays offered.
            publishCachedUpdate(running);
            stamp();
            return;
        }
        // The entity tag is kept only together with the answer it stands for (below): a tag taken from an
        // error, a cut-off body or one that cannot be read would make the server answer 304 to every later
        // check and hide the release it names for good.
        const BoundedReply::Outcome outcome = BoundedReply::outcome(reply);
        if (outcome != BoundedReply::Outcome::Ok) {
            // Transport failures, HTTP errors and oversized answers keep what was published; the next
            // unforced check within four hours uses the stored answer.
            QString detail;
            if (outcome == BoundedReply::Outcome::TooLarge)
                detail = QStringLiteral("ответ длиннее %1 байт").arg(kFeedAnswerCap);
            else if (outcome == BoundedReply::Outcome::HttpError)
                detail = QStringLiteral("HTTP %1").arg(status);
            else
                detail = reply->errorString();
            AppLogger::shared().warn(
                QStringLiteral("Update"), QStringLiteral("Проверка обновлений не удалась"), detail);
            stamp();
            return;
        }
        const auto release = UpdateCheck::parseLatestRelease(BoundedReply::body(reply));
        if (!release) {
            AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Проверка обновлений не удалась"),
                QStringLiteral("ответ ленты выпусков не прочитан"));
            stamp();
            return;
        }
        if (!ReleaseFeed::isAcceptableAssetUrl(QUrl(release->assetUrl))) {
            AppLogger::shared().warn(QStringLiteral("Update"),
                QStringLiteral("Адрес файла обновления отклонён: не https или чужой сервер"), release->assetUrl);
            stamp();
            return;
        }
        std::optional<UpdateInfo> found;
        if (UpdateCheck::compareVersions(release->tagName, running) > 0) {
            found = UpdateInfo { release->tagName, release->codename, release->assetUrl, release->assetSha256,
                release->assetSize };
            p.set(kCached, toJson(*found));
            if (reply->hasRawHeader("ETag"))
                p.set(kETag, QString::fromUtf8(reply->rawHeader("ETag")));
            else
                p.remove(kETag);
        } else {
            p.remove(kETag);
            p.remove(kCached);
        }
        setUpdateInfo(found);
        stamp();
    });
}

void UpdateController::endDownload(const QString& outcome)
{
    UpdateState& s = *m_state;
    if (s.downloadReply) {
        s.downloadReply->disconnect(this);
        s.downloadReply->abort();
        s.downloadReply->deleteLater();
    }
    s.downloadReply = nullptr;
    if (s.partFile) {
        s.partFile->close();
        s.partFile->remove();
        s.partFile.reset();
    }
    s.hash.reset();
    setIsDownloadingUpdate(false);
    setUpdateProgressText(outcome);
}

void UpdateController::downloadAndInstallUpdate()
{
    if (!updateInfo())
        return;
    UpdateState& s = *m_state;
    // One download at a time: a second request while one runs is ignored.
    if (s.downloadReply)
        return;
    const UpdateInfo info = *updateInfo();
    setIsDownloadingUpdate(true);
    setUpdateProgressText(QCoreApplication::translate("Brimvel", "Подключение..."));

    const QString finalPath = Paths::tempFile(updateFileName());
    QFile::remove(finalPath);

    const QUrl url(info.url, QUrl::StrictMode);
    if (!ReleaseFeed::isAcceptableAssetUrl(url)) {
        AppLogger::shared().warn(QStringLiteral("Update"),
            QStringLiteral("Адрес файла обновления отклонён: не https или чужой сервер"), info.url);
        endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
        return;
    }

    if (info.size > kLargestUpdateBytes) {
        AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Файл обновления отклонён: слишком велик"),
            QStringLiteral("выпуск объявляет %1 байт").arg(info.size));
        endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
        return;
    }

    s.partFile = std::make_unique<QFile>(finalPath + QStringLiteral(".part"));
    if (!s.partFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        AppLogger::shared().error(
            QStringLiteral("Update"), QStringLiteral("Не удалось создать файл обновления"), s.partFile->errorString());
        endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
        return;
    }
    s.partFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    s.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    s.expectedSha256 = info.sha256;
    s.discarded = 0;
    s.written = 0;
    // The size the feed gave is the file's; without one, the largest a release can be.
    s.sizeCap = info.size > 0 ? info.size : kLargestUpdateBytes;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kDownloadStallMs);
    QNetworkReply* reply = networkOf(this, s).get(request);
    // Read as it arrives (readyRead below): only a small window of the file is ever held in memory.
    BoundedReply::flowControl(reply);
    s.downloadReply = reply;

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        UpdateState& s = *m_state;
        if (s.downloadReply != reply || !s.partFile)
            return;
        // An error page is not the file: it is never written, and one longer than any error page is cut
        // off (finished reports it).
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            s.discarded += reply->skip(reply->bytesAvailable());
            if (s.discarded > kErrorPageCap)
                reply->abort();
            return;
        }
        if (!fitsTheCap(reply, reply->bytesAvailable()))
            return;
        const QByteArray chunk = reply->readAll();
        s.written += chunk.size();
        s.hash->addData(chunk);
        if (s.partFile->write(chunk) != chunk.size()) {
            AppLogger::shared().error(QStringLiteral("Update"), QStringLiteral("Не удалось записать файл обновления"),
                s.partFile->errorString());
            endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (m_state->downloadReply != reply)
            return;
        const QString progress = UpdateCheck::progressText(received, total);
        if (!progress.isEmpty())
            setUpdateProgressText(progress);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, finalPath] {
        UpdateState& s = *m_state;
        if (s.downloadReply != reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Скачивание обновления не удалось"),
                status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
            endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        if (!fitsTheCap(reply, reply->bytesAvailable()))
            return;
        const QByteArray rest = reply->readAll();
        s.written += rest.size();
        s.hash->addData(rest);
        if (s.partFile->write(rest) != rest.size() || !s.partFile->flush()) {
            endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        s.partFile->close();
        const QString digest = QString::fromLatin1(s.hash->result().toHex());
        // Nothing is shown to the user before the file proves to be the one the release published.
        if (s.expectedSha256.isEmpty() || digest != s.expectedSha256) {
            AppLogger::shared().warn(QStringLiteral("Update"),
                QStringLiteral("Файл обновления не прошёл проверку контрольной суммы"),
                s.expectedSha256.isEmpty()
                    ? QStringLiteral("выпуск не публикует sha256")
                    : QStringLiteral("ожидалось ") + s.expectedSha256 + QStringLiteral(", получено ") + digest);
            endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        QFile::remove(finalPath);
        if (!s.partFile->rename(finalPath)) {
            endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        reply->deleteLater();
        s.downloadReply = nullptr;
        s.partFile.reset();
        s.hash.reset();
        setIsDownloadingUpdate(false);
        setUpdateProgressText(QCoreApplication::translate("Brimvel", "Открытие..."));
        if (s.revealDownloadedFile)
            s.revealDownloadedFile(finalPath);
        else
            PlatformServices::shared().fileManager().showFile(finalPath);
    });
}

bool UpdateController::fitsTheCap(QNetworkReply* reply, qint64 arriving)
{
    UpdateState& s = *m_state;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    QString reason;
    if (announced.isValid() && announced.toLongLong() > s.sizeCap)
        reason = QStringLiteral("сервер объявил %1 байт, ожидалось не больше %2")
                     .arg(announced.toLongLong())
                     .arg(s.sizeCap);
    else if (s.written + arriving > s.sizeCap)
        reason = QStringLiteral("передача длиннее %1 байт").arg(s.sizeCap);
    if (reason.isEmpty())
        return true;
    // Stopped before a byte past the cap reaches the disk.
    AppLogger::shared().warn(
        QStringLiteral("Update"), QStringLiteral("Файл обновления отклонён: длиннее объявленного размера"), reason);
    endDownload(QCoreApplication::translate("Brimvel", "Ошибка"));
    return false;
}

void UpdateController::cancelUpdateDownload()
{
    endDownload(QString());
}

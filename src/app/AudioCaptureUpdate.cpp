/*
 * Asks the release feed for a newer version and, on request, downloads that release, checks its
 * SHA-256 and shows the file to the user. checkUpdates() publishes an UpdateInfo on the engine,
 * and downloadAndInstallUpdate() starts from it and does nothing without one. Both work through
 * callbacks on network replies and share the engine's UpdateState, which holds the running
 * replies, the partial file and its hash. Failed and cancelled downloads end in endDownload(),
 * which returns that state to idle.
 */
#include "app/ReleaseFeed.h"
#include "app/UpdateCheck.h"
#include "app/UpdateState.h"
#include "common/AppLogger.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "platform/FileManager.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkRequest>

namespace {

// Preference keys: the time of the last check, the newer release it found as JSON, and the ETag
// that lets the server answer "not modified".
const QString kLastCheck = QStringLiteral("lastUpdateCheckAt");
const QString kCached = QStringLiteral("cachedUpdateInfo");
const QString kETag = QStringLiteral("updateCheckETag");
// 14400 seconds are four hours, the least time between unforced checks that go to the network.
constexpr qint64 kThrottleMs = 14400 * 1000;
constexpr int kCheckTimeoutMs = 10000;
// The download gives up when no data has arrived for this long.
constexpr int kDownloadStallMs = 60000;

QString updateFileName()
{
    return QStringLiteral("Brimvel_Update") + ReleaseFeed::assetSuffix();
}

QNetworkAccessManager& networkOf(AudioCapture* engine, UpdateState& s)
{
    // Made on first use and shared by checks and downloads; the engine is its parent and deletes
    // it.
    if (!s.network)
        s.network = new QNetworkAccessManager(engine);
    return *s.network;
}

// Publishes the stored answer of the last check when it still names a newer release; drops it otherwise.
void publishCachedUpdate(AudioCapture& engine, const QString& running)
{
    Preferences& p = Preferences::shared();
    if (!p.contains(kCached))
        return;
    const auto cached = updateInfoFromJson(p.data(kCached));
    // An offer is stale once the running version has caught up with it, for example after the user
    // installed it. Text that cannot be parsed is dropped the same way.
    if (cached && UpdateCheck::compareVersions(cached->version, running) > 0) {
        engine.setUpdateInfo(cached);
    } else {
        p.remove(kCached);
        engine.setUpdateInfo(std::nullopt);
    }
}

} // namespace

void AudioCapture::checkUpdates(bool force)
{
    UpdateState& s = updateState();
    Preferences& p = Preferences::shared();
    const QDateTime last = p.date(kLastCheck);
    const QString running = QCoreApplication::applicationVersion();

    if (!force && last.isValid()) {
        // A last check three hours ago is inside the window, so the stored answer is published
        // without a request; one five hours ago goes on to the network. With no valid time stamp
        // the check goes on as well.
        const qint64 age = last.msecsTo(QDateTime::currentDateTimeUtc());
        // A time stamp from the future (a clock set back) counts as expired.
        if (age >= 0 && age < kThrottleMs) {
            publishCachedUpdate(*this, running);
            return;
        }
    }

    // An unforced check gives way to one already in flight; a forced one starts regardless.
    if (s.checkReply && !force)
        return;

    const QUrl url = ReleaseFeed::latestReleaseUrl();
    if (!url.isValid()) {
        AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Адрес ленты выпусков не настроен"));
        // Counts as a check, so unforced calls in the next four hours return earlier and do not
        // repeat the warning.
        p.setValue(kLastCheck, QDateTime::currentDateTimeUtc());
        return;
    }
    QNetworkRequest request(url);
    // Qt's cache is bypassed because the conditional request is made by hand with the stored ETag;
    // the 304 has to reach the handler below.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kCheckTimeoutMs);
    request.setRawHeader("Accept", "application/vnd.github+json");
    if (const auto etag = p.optionalString(kETag))
        request.setRawHeader("If-None-Match", etag->toUtf8());

    QNetworkReply* reply = networkOf(this, s).get(request);
    s.checkReply = reply;
    // With the engine as context object, the handler is not called after the engine is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, running] {
        reply->deleteLater();
        Preferences& p = Preferences::shared();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without an HTTP answer, as on a timeout or a failed name lookup, the status is 0. It
        // then falls into the failure branch below, which logs the error text instead of a code.
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        // Each way out of this handler calls it, so a failed check also holds back the next
        // unforced one.
        const auto stamp = [&p] { p.setValue(kLastCheck, QDateTime::currentDateTimeUtc()); };

        if (status == 304) {
            // Nothing new since the stored answer: a newer release found by an earlier start stays offered.
            publishCachedUpdate(*this, running);
            stamp();
            return;
        }
        if (status != 0 && reply->hasRawHeader("ETag"))
            p.setValue(kETag, QString::fromUtf8(reply->rawHeader("ETag")));
        if (status < 200 || status >= 300) {
            // Transport failures and HTTP errors keep what was published; the next unforced check
            // within four hours uses the stored answer.
            AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Проверка обновлений не удалась"),
                status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
            stamp();
            return;
        }
        // An answer that cannot be read as a release leaves the published offer as it was.
        const auto release = UpdateCheck::parseLatestRelease(reply->readAll());
        if (!release) {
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
        // When the release is not newer, found stays empty and setUpdateInfo() below withdraws an
        // earlier offer.
        if (UpdateCheck::compareVersions(release->tagName, running) > 0) {
            found = UpdateInfo { release->tagName, release->codename, release->assetUrl, release->assetSha256 };
            p.setValue(kCached, toJson(*found));
        } else {
            // The ETag goes together with the stored release: a later 304 would have nothing to
            // publish, so the next check asks for the full answer.
            p.remove(kETag);
            p.remove(kCached);
        }
        setUpdateInfo(found);
        stamp();
    });
}

namespace {

// Also works before a request or a file exists, as when the address is refused, because each part
// is tested first. The outcome becomes the progress text.
void endDownload(AudioCapture* engine, UpdateState& s, const QString& outcome)
{
    if (s.downloadReply) {
        // Must come before abort(), which emits finished() at once and would run the handler in
        // the middle of this cleanup.
        s.downloadReply->disconnect(engine);
        s.downloadReply->abort();
        // Deleted later, not here, because this may be running inside one of the reply's own
        // signals.
        s.downloadReply->deleteLater();
    }
    s.downloadReply = nullptr;
    if (s.partFile) {
        s.partFile->close();
        s.partFile->remove();
        s.partFile.reset();
    }
    s.hash.reset();
    engine->setIsDownloadingUpdate(false);
    engine->setUpdateProgressText(outcome);
}

} // namespace

void AudioCapture::downloadAndInstallUpdate()
{
    if (!updateInfo())
        return;
    UpdateState& s = updateState();
    // One download at a time: a second request while one runs is ignored.
    if (s.downloadReply)
        return;
    const UpdateInfo info = *updateInfo();
    setIsDownloadingUpdate(true);
    setUpdateProgressText(QCoreApplication::translate("Brimvel", "Подключение..."));

    const QString finalPath = Paths::tempFile(updateFileName());
    // Removes the result of an earlier download, so a failure now cannot leave an old file under
    // the final name.
    QFile::remove(finalPath);

    // StrictMode leaves a malformed address invalid instead of correcting it. The address is
    // tested again here because an offer restored from the preferences did not pass the test in
    // checkUpdates().
    const QUrl url(info.url, QUrl::StrictMode);
    if (!ReleaseFeed::isAcceptableAssetUrl(url)) {
        AppLogger::shared().warn(QStringLiteral("Update"),
            QStringLiteral("Адрес файла обновления отклонён: не https или чужой сервер"), info.url);
        endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
        return;
    }

    // The data is written under a ".part" name; the final name appears only after the checksum
    // matched.
    s.partFile = std::make_unique<QFile>(finalPath + QStringLiteral(".part"));
    if (!s.partFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        AppLogger::shared().error(
            QStringLiteral("Update"), QStringLiteral("Не удалось создать файл обновления"), s.partFile->errorString());
        endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
        return;
    }
    s.partFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    s.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    // Kept with the download, so a check that publishes another release meanwhile does not change
    // what this file is compared with.
    s.expectedSha256 = info.sha256;

    QNetworkRequest request(url);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kDownloadStallMs);
    QNetworkReply* reply = networkOf(this, s).get(request);
    s.downloadReply = reply;

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        UpdateState& s = updateState();
        // Ignores a reply that is no longer the current download.
        if (s.downloadReply != reply || !s.partFile)
            return;
        const QByteArray chunk = reply->readAll();
        // The hash and the file must receive the same bytes in the same order, since the digest is
        // taken from the stream and the file is not read back.
        s.hash->addData(chunk);
        // A short write, as on a full disk, ends the download. endDownload() resets the file and
        // the hash, so neither may be used after it.
        if (s.partFile->write(chunk) != chunk.size()) {
            AppLogger::shared().error(QStringLiteral("Update"), QStringLiteral("Не удалось записать файл обновления"),
                s.partFile->errorString());
            endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (updateState().downloadReply != reply)
            return;
        const QString progress = UpdateCheck::progressText(received, total);
        // An empty text leaves the previous progress on display.
        if (!progress.isEmpty())
            setUpdateProgressText(progress);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, finalPath] {
        UpdateState& s = updateState();
        if (s.downloadReply != reply)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            AppLogger::shared().warn(QStringLiteral("Update"), QStringLiteral("Скачивание обновления не удалось"),
                status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
            endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        // Takes the bytes that no readyRead handler has read yet; without them both the file and
        // the digest would be incomplete.
        const QByteArray rest = reply->readAll();
        s.hash->addData(rest);
        // Writes are buffered, so a disk error may show only at flush(); it is tested before the
        // file is accepted.
        if (s.partFile->write(rest) != rest.size() || !s.partFile->flush()) {
            endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        s.partFile->close();
        // toHex() gives lower-case digits and the comparison is exact, so the expected digest must
        // be lower-case hex too. A release without a digest is refused like a mismatch, with its
        // own log text.
        const QString digest = QString::fromLatin1(s.hash->result().toHex());
        // Nothing is shown to the user before the file proves to be the one the release published.
        if (s.expectedSha256.isEmpty() || digest != s.expectedSha256) {
            AppLogger::shared().warn(QStringLiteral("Update"),
                QStringLiteral("Файл обновления не прошёл проверку контрольной суммы"),
                s.expectedSha256.isEmpty()
                    ? QStringLiteral("выпуск не публикует sha256")
                    : QStringLiteral("ожидалось ") + s.expectedSha256 + QStringLiteral(", получено ") + digest);
            endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        // QFile::rename() does not overwrite, so a file that appeared under this name since the
        // start would make it fail.
        QFile::remove(finalPath);
        if (!s.partFile->rename(finalPath)) {
            endDownload(this, s, QCoreApplication::translate("Brimvel", "Ошибка"));
            return;
        }
        // endDownload() is not used on success: after the rename partFile stands for the final
        // file, and its remove() would delete the finished download. Resetting the pointer only
        // closes it.
        reply->deleteLater();
        s.downloadReply = nullptr;
        s.partFile.reset();
        s.hash.reset();
        setIsDownloadingUpdate(false);
        setUpdateProgressText(QCoreApplication::translate("Brimvel", "Открытие..."));
        // A callback set in the state takes the place of the file manager. The file is handed over
        // at this point; this method does not run it.
        if (s.revealDownloadedFile)
            s.revealDownloadedFile(finalPath);
        else
            PlatformServices::shared().fileManager().showFile(finalPath);
    });
}

void AudioCapture::cancelUpdateDownload()
{
    // The empty outcome clears the progress text. With no download running, this only resets the
    // flag and the text.
    endDownload(this, updateState(), QString());
}

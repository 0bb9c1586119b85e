#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

// The update controller's private state: the check in flight and the running download.
struct UpdateState {
    // Made on first use, owned by the controller; lives on the main thread.
    QNetworkAccessManager* network = nullptr;
    // The check in flight; a further unforced check waits for its answer instead of asking again.
    QPointer<QNetworkReply> checkReply;
    // The running download of the release's asset ("downloadTask"); null when none runs.
    QPointer<QNetworkReply> downloadReply;
    // Where the asset is streamed to, hashed as it arrives.
    std::unique_ptr<QFile> partFile;
    std::unique_ptr<QCryptographicHash> hash;
    QString expectedSha256;
    // Bytes of an error page the server sent instead of the file, read and dropped.
    qint64 discarded = 0;
    // The asset's bytes written so far, and how many it may have: the size the feed gave, else a sane largest.
    qint64 written = 0;
    qint64 sizeCap = 0;
    // Shows the verified file to the user (the file manager). Tests replace it.
    std::function<void(const QString& path)> revealDownloadedFile;
};

#pragma once

#include "common/Reporter.h"
#include "dictation/RecognitionModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The model catalogue, the active model and the downloads of the Whisper models into the Models folder.
// The lookups (activeModelID, model, localModelPath, isDownloaded, catalog) read only the preferences and
// the file system and may be called from any thread. Downloads and the published state belong to the
// main thread.
class ModelStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString downloadStatus READ downloadStatus NOTIFY changed)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)
    Q_PROPERTY(bool downloadFailed READ downloadFailed NOTIFY changed)

public:
    // The store the application built; tools and tests without one get a store of their own, which
    // sends no usage events.
    static ModelStore& shared();
    static void setShared(ModelStore* store);
    // A store of its own that reports its downloads' events to `reporter` (which must outlive it).
    explicit ModelStore(Reporter& reporter = Reporter::logOnly(), QObject* parent = nullptr);
    // A store over another catalogue (tests: small models a loopback server can serve).
    explicit ModelStore(
        QList<RecognitionModel> catalogue, Reporter& reporter = Reporter::logOnly(), QObject* parent = nullptr);
    ~ModelStore() override;

    static QList<RecognitionModel> catalog();
    // The models this store offers: catalog(), or a test's own list.
    const QList<RecognitionModel>& models() const { return m_catalogue; }

    QString activeModelID() const;
    // Names the model recognition uses from now on and tells the views (a missing file is offered for download).
    void setActiveModelID(const QString& id);
    // By `id`, else by `name`.
    std::optional<RecognitionModel> model(const QString& idOrName) const;
    std::optional<QString> localModelPath(const QString& id) const;
    bool isDownloaded(const QString& id) const;

    void download(const QString& id);
    void cancel();
    void remove(const QString& id);
    // Removes the partial files ("*.part") of downloads that a killed run left in the Models folder, never
    // the one this store is writing. Returns how many went. Called at launch.
    int removeLeftovers();

    // ---- Published state ----
    std::optional<QString> downloadingID() const { return m_downloadingID; }
    double downloadProgress() const { return m_downloadProgress; }
    // "DownloadStatus.Connecting", "DownloadStatus.Ready", "DownloadStatus.Failed", a progress text, or empty.
    QString downloadStatus() const { return m_downloadStatus; }
    bool downloadFailed() const { return m_downloadFailed; }

    // "50 / 200 МБ (25%)"; not localised.
    static QString progressText(qint64 received, qint64 expected);

Q_SIGNALS:
    // Any published member changed, or the catalogue's files or the active model did.
    void changed();

private:
    struct Transfer;

    void onReadyRead();
    // Ends the running transfer: the file is not the model. Reported when the reply has finished.
    void reject(const QString& reason);
    void onProgress(qint64 received, qint64 expected);
    void onFinished(QNetworkReply* reply);
    void failStoring(const QString& id, const QString& description);
    void failTransfer(const QString& description);
    void setState(std::optional<QString> downloadingID, const QString& status);
    // Ends a running transfer without reporting it and deletes its partial file (quit, destruction).
    void abandonTransfer();

    Reporter& m_reporter;
    // The models this store looks up and downloads: catalog() unless a test gave its own.
    const QList<RecognitionModel> m_catalogue;
    QNetworkAccessManager* m_network = nullptr;
    std::unique_ptr<Transfer> m_transfer;

    std::optional<QString> m_downloadingID;
    double m_downloadProgress = 0;
    QString m_downloadStatus;
    bool m_downloadFailed = false;
};

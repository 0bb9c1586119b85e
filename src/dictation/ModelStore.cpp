#include "dictation/ModelStore.h"

#include "common/AppLogger.h"
#include "common/BoundedReply.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace {
const QString kDefaultModelID = PreferenceKeys::activeModel.fallbackText();
const QString kSource = QStringLiteral("Models");
const QString kConnecting = QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Connecting"));
const QString kReady = QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Ready"));
const QString kFailed = QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Failed"));
// A transfer that receives nothing for this long is given up, as an idle request times out.
constexpr int kIdleTimeoutMs = 60'000;
// Whisper models in ggml format begin with the 32-bit magic number 0x67676d6c ("ggml") as whisper.cpp
// writes and reads it: little-endian, so the file's first four bytes read "lmgg".
const QByteArray kGgmlMagic = QByteArrayLiteral("lmgg");
constexpr qint64 kErrorPageCap = 64 * 1024;
constexpr qint64 kMiB = 1024 * 1024;

// The sizes a file may have to pass for the model the catalogue describes: a wide margin around its
// figure, which is rounded and may lag a re-published file.
qint64 smallestPlausible(const RecognitionModel& m)
{
    return qint64(m.sizeMB) * kMiB / 2;
}
qint64 largestPlausible(const RecognitionModel& m)
{
    return qint64(m.sizeMB) * kMiB * 3 / 2;
}
// The transfer is cut off here whatever the server announces: a body without end never fills the disk.
qint64 transferCap(const RecognitionModel& m)
{
    return qint64(m.sizeMB) * kMiB * 2;
}

bool isSuccessStatus(const QVariant& status)
{
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

const QString kUndelimited
    = QStringLiteral("сервер не сообщил длину передачи: оборванную на середине не отличить от целой");

// The body's end is known: announced by its length, or marked by the last chunk. The model repository
// always sends one of them.
bool isDelimited(const QNetworkReply* reply)
{
    if (reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        return true;
    return reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

} // namespace

// One running download: tied to the model it was started for, written to "<fileName>.part" as it arrives.
struct ModelStore::Transfer {
    RecognitionModel model;
    QPointer<QNetworkReply> reply;
    QFile part;
    qint64 written = 0;
    qint64 discarded = 0; // bytes of an error page, read and dropped
    // The body's first bytes, up to the length of the magic number.
    QByteArray head;
    std::optional<QString> storeError;
    // Why the body is not the model, once that is known.
    std::optional<QString> rejection;
};

ModelStore& ModelStore::shared()
{
    return SharedInstance<ModelStore>::registeredOr([] {
        auto* store = new ModelStore;
        // The speech tools may ask first from a worker; the store's downloads belong to the main thread.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            if (store->thread() != app->thread())
                store->moveToThread(app->thread());
        }
        return store;
    });
}

void ModelStore::setShared(ModelStore* store)
{
    SharedInstance<ModelStore>::set(store);
}

ModelStore::ModelStore(Reporter& reporter, QObject* parent)
    : ModelStore(catalog(), reporter, parent)
{
}

ModelStore::ModelStore(QList<RecognitionModel> catalogue, Reporter& reporter, QObject* parent)
    : QObject(parent)
    , m_reporter(reporter)
    , m_catalogue(std::move(catalogue))
{
    // A transfer cut short by quitting leaves no partial file behind.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { abandonTransfer(); });
}

ModelStore::~ModelStore()
{
    abandonTransfer();
}

void ModelStore::abandonTransfer()
{
    if (!m_transfer)
        return;
    std::unique_ptr<Transfer> transfer = std::move(m_transfer);
    if (transfer->reply) {
        transfer->reply->disconnect(this);
        transfer->reply->abort();
        transfer->reply->deleteLater();
    }
    transfer->part.remove();
}

int ModelStore::removeLeftovers()
{
    const QString models = Paths::modelsDir();
    if (models.isEmpty())
        return 0;
    const QString running = m_transfer ? QFileInfo(m_transfer->part.fileName()).fileName() : QString();
    int removed = 0;
    const QStringList names
        = QDir(models).entryList({ QStringLiteral("*.part") }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name != running && QFile::remove(models + QLatin1Char('/') + name))
            ++removed;
    }
    if (removed > 0)
        AppLogger::shared().info(
            kSource, QStringLiteral("Удалены недокачанные файлы моделей"), QString::number(removed));
    return removed;
}

QList<RecognitionModel> ModelStore::catalog()
{
    return { RecognitionModel::russianGigaAM(), RecognitionModel::englishTurbo(), RecognitionModel::englishMedium() };
}

QString ModelStore::activeModelID() const
{
    return Preferences::shared().get(PreferenceKeys::activeModel);
}

void ModelStore::setActiveModelID(const QString& id)
{
    Preferences::shared().set(PreferenceKeys::activeModel, id);
    Q_EMIT changed();
}

std::optional<RecognitionModel> ModelStore::model(const QString& idOrName) const
{
    for (const RecognitionModel& m : m_catalogue) {
        if (m.id == idOrName)
            return m;
    }
    for (const RecognitionModel& m : m_catalogue) {
        if (m.name == idOrName)
            return m;
    }
    return std::nullopt;
}

std::optional<QString> ModelStore::localModelPath(const QString& id) const
{
    const auto m = model(id);
    if (!m)
        return std::nullopt;
    if (m->isBundled) {
        QString path = Paths::resourcesDir() + QLatin1Char('/') + m->fileName;
        if (m->id == kDefaultModelID)
            path += QStringLiteral(".gguf");
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        return path;
    }
    const QString path = Paths::modelsDir() + QLatin1Char('/') + m->fileName;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

bool ModelStore::isDownloaded(const QString& id) const
{
    const auto m = model(id);
    if (!m || m->isBundled)
        return true;
    return QFileInfo::exists(Paths::modelsDir() + QLatin1Char('/') + m->fileName);
}

QString ModelStore::progressText(qint64 received, qint64 expected)
{
    const double share = double(received) / double(expected);
    return NumberText::fixed(double(received) / 1048576.0, 0) + QStringLiteral(" / ")
        + NumberText::fixed(double(expected) / 1048576.0, 0) + QStringLiteral(" МБ (")
        + QString::number(int(share * 100)) + QStringLiteral("%)");
}

void ModelStore::setState(std::optional<QString> downloadingID, const QString& status)
{
    m_downloadingID = std::move(downloadingID);
    m_downloadStatus = status;
    Q_EMIT changed();
}

void ModelStore::download(const QString& id)
{
    const auto m = model(id);
    if (!m || !m->downloadURL)
        return;
    if (isDownloaded(id))
        return;
    // One transfer at a time: a second one would leave the first file without an owner.
    if (m_transfer)
        return;

    m_downloadFailed = false;
    m_downloadProgress = 0;
    setState(id, kConnecting);
    AppLogger::shared().info(
        kSource, QStringLiteral("Начало скачивания модели"), id + QStringLiteral(" — ") + QString::number(m->sizeMB));
    m_reporter.event(QStringLiteral("model_download_start"),
        { { QStringLiteral("model_id"), id }, { QStringLiteral("model_size_mb"), m->sizeMB } });

    auto transfer = std::make_unique<Transfer>();
    transfer->model = *m;
    const QString models = Paths::modelsDir();
    transfer->part.setFileName(models + QLatin1Char('/') + m->fileName + QStringLiteral(".part"));
    if (models.isEmpty() || !transfer->part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failStoring(id, transfer->part.errorString());
        return;
    }

    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(*m->downloadURL);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kIdleTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    // Written as it arrives: the transfer waits for the disk instead of piling up in memory.
    BoundedReply::flowControl(reply);
    transfer->reply = reply;
    m_transfer = std::move(transfer);
    connect(reply, &QNetworkReply::readyRead, this, &ModelStore::onReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &ModelStore::onProgress);
    // Queued, so a cancel is seen as idle first and its end as a failure after.
    connect(
        reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); }, Qt::QueuedConnection);
}

void ModelStore::onReadyRead()
{
    if (!m_transfer || !m_transfer->reply || sender() != m_transfer->reply)
        return;
    QNetworkReply* reply = m_transfer->reply;
    // An error page is not a model: it is never written, and one longer than any error page is cut off.
    if (!isSuccessStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute))) {
        m_transfer->discarded += reply->skip(reply->bytesAvailable());
        if (m_transfer->discarded > kErrorPageCap)
            reply->abort();
        return;
    }
    const QByteArray bytes = reply->readAll();
    Transfer& t = *m_transfer;
    if (t.storeError || t.rejection)
        return;
    const RecognitionModel& m = t.model;
    if (t.written == 0) {
        if (!isDelimited(reply))
            return reject(kUndelimited);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > largestPlausible(m))
            return reject(QStringLiteral("сервер объявил %1 байт, модель весит около %2 МБ")
                              .arg(length.toLongLong())
                              .arg(m.sizeMB));
    }
    if (t.written + bytes.size() > transferCap(m))
        return reject(
            QStringLiteral("передача длиннее %1 байт, модель весит около %2 МБ").arg(transferCap(m)).arg(m.sizeMB));
    if (t.head.size() < kGgmlMagic.size()) {
        t.head += bytes.left(kGgmlMagic.size() - t.head.size());
        if (t.head.size() == kGgmlMagic.size() && t.head != kGgmlMagic)
            return reject(
                QStringLiteral("получен не файл модели ggml (начало %1)").arg(QString::fromLatin1(t.head.toHex(' '))));
    }
    if (t.part.write(bytes) != bytes.size()) {
        t.storeError = t.part.errorString();
        reply->abort();
        return;
    }
    t.written += bytes.size();
}

void ModelStore::reject(const QString& reason)
{
    m_transfer->rejection = reason;
    if (m_transfer->reply)
        m_transfer->reply->abort();
}

void ModelStore::onProgress(qint64 received, qint64 expected)
{
    if (expected <= 0 || !m_transfer || sender() != m_transfer->reply)
        return;
    if (!isSuccessStatus(m_transfer->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)))
        return;
    m_downloadProgress = double(received) / double(expected);
    m_downloadStatus = progressText(received, expected);
    Q_EMIT changed();
}

void ModelStore::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (!m_transfer || m_transfer->reply != reply)
        return;
    std::unique_ptr<Transfer> transfer = std::move(m_transfer);
    const QString id = transfer->model.id;

    if (transfer->storeError) {
        transfer->part.remove();
        failStoring(id, *transfer->storeError);
        return;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QString problem;
    if (status.isValid() && !isSuccessStatus(status))
        problem = QStringLiteral("HTTP %1 %2")
                      .arg(status.toInt())
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                      .trimmed();
    else if (reply->error() != QNetworkReply::NoError)
        problem = reply->errorString();
    // A rejected body ends in an aborted reply: its reason is what the user needs to know.
    if (transfer->rejection)
        problem = *transfer->rejection;
    // A body without a length and without chunks ends where the connection does: cut short, it looks whole.
    if (problem.isEmpty() && !isDelimited(reply))
        problem = kUndelimited;
    if (problem.isEmpty()) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() != transfer->written)
            problem = QStringLiteral("Передача оборвалась: получено %1 из %2 байт")
                          .arg(transfer->written)
                          .arg(length.toLongLong());
    }
    // A complete transfer is kept only when it can be the model: an error page sent as 200, or a body cut
    // short where no length was announced, is not.
    if (problem.isEmpty() && transfer->head != kGgmlMagic)
        problem = QStringLiteral("получен не файл модели ggml (%1 байт)").arg(transfer->written);
    if (problem.isEmpty()
        && (transfer->written < smallestPlausible(transfer->model)
            || transfer->written > largestPlausible(transfer->model)))
        problem = QStringLiteral("получено %1 байт, модель весит около %2 МБ")
                      .arg(transfer->written)
                      .arg(transfer->model.sizeMB);
    if (!problem.isEmpty()) {
        transfer->part.remove();
        failTransfer(problem);
        return;
    }

    // Only a complete 2xx transfer replaces the model file.
    if (!transfer->part.flush()) {
        const QString error = transfer->part.errorString();
        transfer->part.remove();
        failStoring(id, error);
        return;
    }
    transfer->part.close();
    const QString target = Paths::modelsDir() + QLatin1Char('/') + transfer->model.fileName;
    if (QFileInfo::exists(target))
        QFile::remove(target);
    if (!transfer->part.rename(target)) {
        const QString error = transfer->part.errorString();
        transfer->part.remove();
        failStoring(id, error);
        return;
    }
    AppLogger::shared().info(kSource, QStringLiteral("Модель скачана"), id);
    m_reporter.event(QStringLiteral("model_download_done"),
        { { QStringLiteral("model_id"), id }, { QStringLiteral("model_size_mb"), transfer->model.sizeMB } });
    setState(std::nullopt, kReady);
}

void ModelStore::failStoring(const QString& id, const QString& description)
{
    AppLogger::shared().error(
        kSource, QStringLiteral("Ошибка сохранения модели"), id + QStringLiteral(": ") + description);
    m_reporter.event(QStringLiteral("model_download_failed"),
        { { QStringLiteral("model_id"), id }, { QStringLiteral("error_stage"), QStringLiteral("move") },
            { QStringLiteral("error_detail"), description } });
    m_downloadFailed = true;
    setState(std::nullopt, kFailed);
}

void ModelStore::failTransfer(const QString& description)
{
    // A cancelled transfer has already cleared the id: it is reported as "?".
    const QString id = m_downloadingID.value_or(QStringLiteral("?"));
    AppLogger::shared().error(
        kSource, QStringLiteral("Скачивание модели прервано"), id + QStringLiteral(" — ") + description);
    m_reporter.event(QStringLiteral("model_download_failed"),
        { { QStringLiteral("model_id"), id }, { QStringLiteral("error_stage"), QStringLiteral("network") },
            { QStringLiteral("error_detail"), description } });
    m_downloadFailed = true;
    setState(std::nullopt, kFailed);
}

void ModelStore::cancel()
{
    if (m_transfer && m_transfer->reply)
        m_transfer->reply->abort();
    setState(std::nullopt, QString());
}

void ModelStore::remove(const QString& id)
{
    const auto m = model(id);
    if (!m || m->isBundled)
        return;
    const QString path = Paths::modelsDir() + QLatin1Char('/') + m->fileName;
    if (QFileInfo::exists(path))
        QFile::remove(path);
    if (activeModelID() == m->id || activeModelID() == id)
        Preferences::shared().set(PreferenceKeys::activeModel, kDefaultModelID);
    Q_EMIT changed();
}

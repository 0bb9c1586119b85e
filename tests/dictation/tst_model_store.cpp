#include "common/AppLogger.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingReporter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kMedium = QStringLiteral("en_medium");
const QByteArray kMediumPath = "/models/ggml-medium-q5_0.bin";

QString modelFile(const QString& name)
{
    return Paths::modelsDir() + QLatin1Char('/') + name;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QList<LogEntry> modelLogLines(LogLevel level, const QString& message)
{
    QList<LogEntry> found;
    const QList<LogEntry> entries = AppLogger::shared().entries();
    for (const LogEntry& e : entries) {
        if (e.level == level && e.source == QStringLiteral("Models") && e.message == message)
            found.append(e);
    }
    return found;
}

// Every published change, as "id|status|progress|failed".
struct StateLog {
    QStringList states;
    void watch(ModelStore& store)
    {
        QObject::connect(&store, &ModelStore::changed, &store, [this, &store] {
            states << store.downloadingID().value_or(QStringLiteral("-")) + QLatin1Char('|') + store.downloadStatus()
                    + QLatin1Char('|') + QString::number(store.downloadProgress()) + QLatin1Char('|')
                    + (store.downloadFailed() ? QStringLiteral("failed") : QStringLiteral("ok"));
        });
    }
};
} // namespace

class TstModelStore : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    // Where every store here reports its events.
    RecordingReporter m_reports;

    // The parameters of the reported events of that name, oldest first.
    QList<QVariantMap> telemetry(const QString& type) const { return m_reports.eventsNamed(type); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
        qputenv("BRIMVEL_MODEL_REPOSITORY_URL", (m_server.baseUrl() + QStringLiteral("/models/")).toLocal8Bit());
    }
    void init()
    {
        m_server.clearRoutes();
        m_server.clearRequests();
        m_reports = RecordingReporter();
        QDir(Paths::modelsDir()).removeRecursively();
        Preferences::shared().remove(QStringLiteral("recognized.activeModel"));
    }

    void catalogueAndLookups()
    {
        ModelStore store(m_reports);
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
        QCOMPARE(*store.localModelPath(QStringLiteral("ru_giga")),
            qEnvironmentVariable("BRIMVEL_RESOURCES_DIR") + QStringLiteral("/gigaam.gguf"));
        QCOMPARE(store.model(QStringLiteral("en_turbo"))->fileName, QStringLiteral("ggml-large-v3-turbo-q8_0.bin"));
        QCOMPARE(store.model(QStringLiteral("RecognitionModel.EnglishTurbo"))->id, QStringLiteral("en_turbo"));
        QVERIFY(!store.model(QStringLiteral("fr_large")));
        QCOMPARE(
            store.model(kMedium)->downloadURL, std::optional<QUrl>(m_server.url(QString::fromLatin1(kMediumPath))));
        QVERIFY(!store.model(QStringLiteral("ru_giga"))->downloadURL);

        QVERIFY(store.isDownloaded(QStringLiteral("ru_giga")));
        QVERIFY(store.isDownloaded(QStringLiteral("fr_large")));
        QVERIFY(!store.isDownloaded(kMedium));
        QVERIFY(!store.localModelPath(kMedium));

        // A stored id the catalogue does not know is still the active one.
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("fr_large"));
        QCOMPARE(store.activeModelID(), QStringLiteral("fr_large"));

        QTemporaryDir noResources;
        qputenv("BRIMVEL_RESOURCES_DIR", noResources.path().toLocal8Bit());
        QVERIFY(!store.localModelPath(QStringLiteral("ru_giga")));
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
    }

    void progressText()
    {
        QCOMPARE(ModelStore::progressText(52'428'800, 209'715'200), QStringLiteral("50 / 200 МБ (25%)"));
        QCOMPARE(ModelStore::progressText(0, 1'048'576), QStringLiteral("0 / 1 МБ (0%)"));
    }

    void downloadIsStoredWhenComplete()
    {
        const QByteArray body = randomBytes(3 * 1024 * 1024);
        LoopbackHttpServer::Response response;
        response.body = body;
        response.chunkSize = 512 * 1024;
        response.chunkDelayMs = 2;
        m_server.route("GET", kMediumPath, response);
        ModelStore store(m_reports);
        StateLog log;
        log.watch(store);

        store.download(kMedium);
        QCOMPARE(store.downloadingID(), std::optional<QString>(kMedium));
        QCOMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Connecting"));
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));

        QVERIFY(!store.downloadingID());
        QVERIFY(!store.downloadFailed());
        QCOMPARE(store.downloadProgress(), 1.0);
        QVERIFY(log.states.contains(QStringLiteral("en_medium|3 / 3 МБ (100%)|1|ok")));
        QFile file(modelFile(QStringLiteral("ggml-medium-q5_0.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == body);
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        QVERIFY(store.isDownloaded(kMedium));
        QCOMPARE(*store.localModelPath(kMedium), file.fileName());
        QTRY_COMPARE(modelLogLines(LogLevel::Info, QStringLiteral("Модель скачана")).size(), 1);
        QCOMPARE(modelLogLines(LogLevel::Info, QStringLiteral("Начало скачивания модели")).last().details,
            std::optional<QString>(QStringLiteral("en_medium — 510")));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_done")).size(), 1);
        QCOMPARE(telemetry(QStringLiteral("model_download_start")).size(), 1);
        QCOMPARE(
            telemetry(QStringLiteral("model_download_done")).first().value(QStringLiteral("model_size_mb")).toInt(),
            510);

        // Already there: nothing is fetched again.
        const int requests = m_server.requestCount(kMediumPath);
        store.download(kMedium);
        QCOMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
        QCOMPARE(m_server.requestCount(kMediumPath), requests);
    }

    void failedTransfers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<QString>("progressSeen");
        QTest::addColumn<QString>("detailHas");
        QTest::newRow("not found") << 404 << qint64(2000) << qint64(-1) << qint64(-1) << ""
                                   << "HTTP 404";
        QTest::newRow("server error") << 500 << qint64(10) << qint64(-1) << qint64(-1) << ""
                                      << "HTTP 500";
        // The connection ends a quarter of the way through a 200 MB model.
        QTest::newRow("dropped at 50 of 200 MB")
            << 200 << qint64(52'428'800) << qint64(209'715'200) << qint64(-1) << "en_medium|50 / 200 МБ (25%)|0.25|ok"
            << "en_medium — ";
        QTest::newRow("dropped mid-body") << 200 << qint64(4'000'000) << qint64(-1) << qint64(1'000'000) << ""
                                          << "en_medium — ";
    }
    void failedTransfers()
    {
        QFETCH(int, status);
        QFETCH(qint64, bodySize);
        QFETCH(qint64, announced);
        QFETCH(qint64, dropAfter);
        QFETCH(QString, progressSeen);
        QFETCH(QString, detailHas);
        LoopbackHttpServer::Response response;
        response.status = status;
        response.body = randomBytes(bodySize);
        response.announcedLength = announced;
        response.dropAfterBytes = dropAfter;
        response.chunkSize = 4 * 1024 * 1024;
        response.chunkDelayMs = 1;
        m_server.route("GET", kMediumPath, response);
        ModelStore store(m_reports);
        StateLog log;
        log.watch(store);
        const qsizetype errorsBefore
            = modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано")).size();

        store.download(kMedium);
        QTRY_COMPARE_WITH_TIMEOUT(store.downloadStatus(), QStringLiteral("DownloadStatus.Failed"), 20000);

        QVERIFY(store.downloadFailed());
        QVERIFY(!store.downloadingID());
        if (!progressSeen.isEmpty())
            QVERIFY2(log.states.contains(progressSeen), qPrintable(log.states.join(QLatin1Char('\n'))));
        if (status != 200) // an error page is never shown as progress
            QVERIFY(
                std::none_of(log.states.begin(), log.states.end(), [](const QString& s) { return s.contains(u'%'); }));
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin"))));
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        QVERIFY(!store.isDownloaded(kMedium));
        QTRY_COMPARE(
            modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано")).size(), errorsBefore + 1);
        QVERIFY(modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано"))
                    .first()
                    .details->contains(detailHas));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_failed")).size(), 1);
        const QVariantMap failed = telemetry(QStringLiteral("model_download_failed")).first();
        QCOMPARE(failed.value(QStringLiteral("model_id")).toString(), kMedium);
        QCOMPARE(failed.value(QStringLiteral("error_stage")).toString(), QStringLiteral("network"));
        if (status != 200)
            QVERIFY(failed.value(QStringLiteral("error_detail")).toString().contains(detailHas));
    }

    void cancelAndSecondDownload()
    {
        LoopbackHttpServer::Response slow;
        slow.body = randomBytes(2 * 1024 * 1024);
        slow.chunkSize = 64 * 1024;
        slow.chunkDelayMs = 50;
        m_server.route("GET", kMediumPath, slow);
        ModelStore store(m_reports);
        StateLog log;
        log.watch(store);

        store.download(kMedium);
        QTRY_VERIFY(store.downloadStatus().contains(QStringLiteral("МБ")));
        // One transfer at a time: a second model is refused while the first runs.
        store.download(QStringLiteral("en_turbo"));
        QCOMPARE(store.downloadingID(), std::optional<QString>(kMedium));

        store.cancel();
        QVERIFY(!store.downloadingID());
        QCOMPARE(store.downloadStatus(), QString());
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Failed"));
        QVERIFY(store.downloadFailed());
        QCOMPARE(m_server.requestCount("/models/ggml-large-v3-turbo-q8_0.bin"), 0);
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin"))));
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_failed")).size(), 1);
        QCOMPARE(
            telemetry(QStringLiteral("model_download_failed")).first().value(QStringLiteral("model_id")).toString(),
            QStringLiteral("?"));
        QVERIFY(modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано"))
                    .first()
                    .details->startsWith(QStringLiteral("? — ")));

        // A new download leaves the failed state.
        m_server.route("GET", kMediumPath, LoopbackHttpServer::Response::text("model", 200));
        store.download(kMedium);
        QVERIFY(!store.downloadFailed());
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
    }

    void storingFails()
    {
        m_server.route("GET", kMediumPath, LoopbackHttpServer::Response::text("model", 200));
        // The partial file's place is taken by a folder.
        QVERIFY(QDir().mkpath(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        ModelStore store(m_reports);
        store.download(kMedium);
        QCOMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Failed"));
        QVERIFY(store.downloadFailed());
        QTRY_VERIFY(!modelLogLines(LogLevel::Error, QStringLiteral("Ошибка сохранения модели")).isEmpty());
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_failed")).size(), 1);
        QCOMPARE(
            telemetry(QStringLiteral("model_download_failed")).first().value(QStringLiteral("error_stage")).toString(),
            QStringLiteral("move"));
        QCOMPARE(m_server.requestCount(kMediumPath), 0);
    }

    void remove()
    {
        ModelStore store(m_reports);
        QFile file(modelFile(QStringLiteral("ggml-large-v3-turbo-q8_0.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("en_turbo"));
        QSignalSpy changed(&store, &ModelStore::changed);

        store.remove(QStringLiteral("ru_giga"));
        QCOMPARE(changed.size(), 0);
        store.remove(QStringLiteral("en_turbo"));
        QVERIFY(!file.exists());
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
        QVERIFY(changed.size() >= 1);
        // Removing again, with nothing there, is harmless.
        store.remove(QStringLiteral("en_turbo"));
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
    }
};

QTEST_MAIN(TstModelStore)
#include "tst_model_store.moc"

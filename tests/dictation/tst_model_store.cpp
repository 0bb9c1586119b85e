/*
 * Drives ModelStore against HTTP servers on the local machine and checks what it leaves on disk,
 * in its published state, in the log and in the reported events. A typical test registers a
 * response for a path, calls download() and waits with the QTRY_ macros, because the transfer
 * advances only while the event loop runs. The models folder, the stored preference, the
 * environment variables and the log are shared by the whole process. init() resets the folder, the
 * preference, the routes and the reporter before each test, but not the log, so log checks have to
 * allow for lines from earlier tests.
 */
#include "common/AppLogger.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingReporter.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// QFETCH carries a Response through QVariant, which needs the type declared as a metatype. The
// macro specialises a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace {
using Response = LoopbackHttpServer::Response;
const QString kMedium = QStringLiteral("en_medium");
const QByteArray kMediumPath = "/models/ggml-medium-q5_0.bin";
// A model of the catalogue's kind, small enough to serve whole: 1 MB, so 0.5 to 1.5 MiB pass and the
// transfer stops past 2 MiB.
const QString kTiny = QStringLiteral("en_tiny");
const QByteArray kTinyPath = "/models/ggml-tiny-test.bin";
// The store's limits are counted in binary megabytes. For a catalogue size of 1 the accepted range
// is 524288 to 1572864 bytes, and a transfer is cut off past 2097152.
constexpr qint64 kMiB = 1024 * 1024;

// Builds the path from the folder and file name without asking the store, so that a wrong answer
// from the store can't hide a wrong place on disk.
QString modelFile(const QString& name)
{
    return Paths::modelsDir() + QLatin1Char('/') + name;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so whether a body starts with the magic
    // number never depends on chance.
    QRandomGenerator gen(42);
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// What a ggml model file looks like to the store: the magic number, then anything.
QByteArray modelBytes(qsizetype size)
{
    QByteArray bytes = randomBytes(size);
    // Overwrites four bytes in place, which keeps the length exact for the tests at the size
    // limits. A size below four would make the result longer than asked.
    bytes.replace(0, 4, "lmgg");
    return bytes;
}

// Sets the body alone; a test then changes just the fields that make its response unusual.
Response served(const QByteArray& body)
{
    Response r;
    r.body = body;
    return r;
}

// Matches level, source and message exactly and keeps the order of entries(), which is newest
// first. Callers rely on that when they take the first element as the latest line.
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
    // The lambda holds the addresses of this log and of the store, so neither may move once
    // watch() has run. The store is also the context object, which ends the connection along with
    // it.
    void watch(ModelStore& store)
    {
        QObject::connect(&store, &ModelStore::changed, &store, [this, &store] {
            // The additions bind tighter than <<, so one signal appends one joined string. With no
            // download running the id is written as "-", and a finished fraction of 1.0 is written
            // as "1".
            states << store.downloadingID().value_or(QStringLiteral("-")) + QLatin1Char('|') + store.downloadStatus()
                    + QLatin1Char('|') + QString::number(store.downloadProgress()) + QLatin1Char('|')
                    + (store.downloadFailed() ? QStringLiteral("failed") : QStringLiteral("ok"));
        });
    }
};
} // namespace

// Qt Test runs the private slots in the order they are declared, all on one object, so the two
// servers and the reporter live through the whole run. init() runs again before each data row too.
class TstModelStore : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    // Another origin the repository may redirect to.
    LoopbackHttpServer m_mirror;

    // Starts from a copy of the medium model so that fields not set here keep usable values, then
    // appends the result to the real catalogue. One store can therefore work with the tiny model
    // and still find en_medium and en_turbo.
    QList<RecognitionModel> withTinyModel() const
    {
        RecognitionModel tiny = RecognitionModel::englishMedium();
        tiny.id = kTiny;
        tiny.name = QStringLiteral("RecognitionModel.EnglishTiny");
        tiny.fileName = QStringLiteral("ggml-tiny-test.bin");
        tiny.sizeMB = 1;
        tiny.downloadURL = m_server.url(QString::fromLatin1(kTinyPath));
        return ModelStore::catalog() << tiny;
    }

    // Where every store here reports its events.
    RecordingReporter m_reports;

    // The parameters of the reported events of that name, oldest first.
    QList<QVariantMap> telemetry(const QString& type) const { return m_reports.eventsNamed(type); }

private Q_SLOTS:
    // Has to run before a store is made: the catalogue's download addresses start with the
    // repository address set here. "/models/" plus a file name gives the paths that the tests
    // register on the server. The fixtures folder comes from the environment of whoever starts the
    // test.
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
        // Assigning a fresh reporter empties the list of events, which lets tests expect exactly
        // one event of a kind. The stores are local to the test functions, so none is still using
        // it at this point.
        m_reports = RecordingReporter();
        m_mirror.clearRoutes();
        // Drops finished models, partial files and the folder that storingFails() puts in a
        // partial file's place.
        QDir(Paths::modelsDir()).removeRecursively();
        Preferences::shared().remove(QStringLiteral("recognized.activeModel"));
    }

    void catalogueAndLookups()
    {
        ModelStore store(m_reports);
        // With no stored preference the bundled model is the active one.
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
        QCOMPARE(*store.localModelPath(QStringLiteral("ru_giga")),
            qEnvironmentVariable("BRIMVEL_RESOURCES_DIR") + QStringLiteral("/gigaam.gguf"));
        QCOMPARE(store.model(QStringLiteral("en_turbo"))->fileName, QStringLiteral("ggml-large-v3-turbo-q8_0.bin"));
        // model() also finds an entry by its name, not only by its id.
        QCOMPARE(store.model(QStringLiteral("RecognitionModel.EnglishTurbo"))->id, QStringLiteral("en_turbo"));
        QVERIFY(!store.model(QStringLiteral("fr_large")));
        QCOMPARE(
            store.model(kMedium)->downloadURL, std::optional<QUrl>(m_server.url(QString::fromLatin1(kMediumPath))));
        // The bundled model has no download address; its file is looked up in the resources
        // folder.
        QVERIFY(!store.model(QStringLiteral("ru_giga"))->downloadURL);

        QVERIFY(store.isDownloaded(QStringLiteral("ru_giga")));
        // An id outside the catalogue counts as downloaded although model() finds nothing for it.
        // isDownloaded() therefore can't tell whether an id is known.
        QVERIFY(store.isDownloaded(QStringLiteral("fr_large")));
        QVERIFY(!store.isDownloaded(kMedium));
        QVERIFY(!store.localModelPath(kMedium));

        // A stored id the catalogue does not know is still the active one.
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("fr_large"));
        QCOMPARE(store.activeModelID(), QStringLiteral("fr_large"));

        QTemporaryDir noResources;
        // The same store changes its answer after this line, so the resources folder has to be
        // read at each lookup and not kept from construction.
        qputenv("BRIMVEL_RESOURCES_DIR", noResources.path().toLocal8Bit());
        QVERIFY(!store.localModelPath(QStringLiteral("ru_giga")));
        // The variable belongs to the process and would otherwise still point to the temporary
        // folder in later tests.
        qputenv("BRIMVEL_RESOURCES_DIR",
            (qEnvironmentVariable("BRIMVEL_TEST_FIXTURES") + QStringLiteral("/speech")).toLocal8Bit());
    }

    void progressText()
    {
        // The unit is 1048576 bytes: 52428800 is 50 of them and 209715200 is 200, which makes 25
        // percent.
        QCOMPARE(ModelStore::progressText(52'428'800, 209'715'200), QStringLiteral("50 / 200 МБ (25%)"));
        QCOMPARE(ModelStore::progressText(0, 1'048'576), QStringLiteral("0 / 1 МБ (0%)"));
    }

    void downloadIsStoredWhenComplete()
    {
        // 1049576 bytes, sent as four chunks of 262144 and a last one of 1000. The odd end shows
        // that a short final chunk is stored too, and the total still reads as 1 МБ.
        const QByteArray body = modelBytes(kMiB + 1000);
        LoopbackHttpServer::Response response;
        response.body = body;
        response.chunkSize = 256 * 1024;
        response.chunkDelayMs = 2;
        m_server.route("GET", kTinyPath, response);
        ModelStore store(withTinyModel(), m_reports);
        StateLog log;
        log.watch(store);

        store.download(kTiny);
        // Checked without waiting: download() sets the id and the first status before it returns,
        // ahead of any network traffic.
        QCOMPARE(store.downloadingID(), std::optional<QString>(kTiny));
        QCOMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Connecting"));
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));

        QVERIFY(!store.downloadingID());
        QVERIFY(!store.downloadFailed());
        QCOMPARE(store.downloadProgress(), 1.0);
        // Full progress has to be published while the id is still set, before the state changes to
        // Ready and the id is cleared.
        QVERIFY2(log.states.contains(QStringLiteral("en_tiny|1 / 1 МБ (100%)|1|ok")),
            qPrintable(log.states.join(QLatin1Char('\n'))));
        QFile file(modelFile(QStringLiteral("ggml-tiny-test.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == body);
        // Data is collected under the .part name, and only a complete model appears under its own
        // name.
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-tiny-test.bin.part"))));
        QVERIFY(store.isDownloaded(kTiny));
        QCOMPARE(*store.localModelPath(kTiny), file.fileName());
        // The line reaches the log's list in a later turn of the event loop, hence the wait. The
        // count can be exactly 1 because no test declared before this one completes a download.
        QTRY_COMPARE(modelLogLines(LogLevel::Info, QStringLiteral("Модель скачана")).size(), 1);
        QCOMPARE(modelLogLines(LogLevel::Info, QStringLiteral("Начало скачивания модели")).last().details,
            std::optional<QString>(QStringLiteral("en_tiny — 1")));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_done")).size(), 1);
        QCOMPARE(telemetry(QStringLiteral("model_download_start")).size(), 1);
        QCOMPARE(
            telemetry(QStringLiteral("model_download_done")).first().value(QStringLiteral("model_size_mb")).toInt(), 1);

        // Already there: nothing is fetched again.
        const int requests = m_server.requestCount(kTinyPath);
        store.download(kTiny);
        QCOMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
        QCOMPARE(m_server.requestCount(kTinyPath), requests);
    }

    // Files that can be the model are kept, at the edges of the catalogue's figure too.
    void plausibleFilesAreKept_data()
    {
        QTest::addColumn<Response>("response");
        // Chunked encoding marks its own end, so the store can tell that the body is whole even
        // though no length was announced. Compare the rows without a length in
        // failedTransfers_data(), which are refused.
        Response chunked = served(modelBytes(kMiB));
        chunked.chunked = true;
        chunked.chunkSize = 64 * 1024;
        chunked.chunkDelayMs = 1;
        QTest::newRow("in chunks, no length announced") << chunked;
        // Both limits belong to the accepted range: 524288 and 1572864 bytes pass, while
        // failedTransfers_data() refuses 524287 and 1572865.
        QTest::newRow("half the catalogue's size") << served(modelBytes(kMiB / 2));
        QTest::newRow("one and a half times its size") << served(modelBytes(kMiB * 3 / 2));
        QTest::newRow("redirected to another origin") << Response::redirect(m_mirror.baseUrl().toUtf8() + "/m.bin");
    }
    void plausibleFilesAreKept()
    {
        QFETCH(Response, response);
        // Routes have to be set here and not in the data function, since init() clears them before
        // each row. The mirror's route is used by the redirect row alone.
        m_server.route("GET", kTinyPath, response);
        m_mirror.route("GET", "/m.bin", served(modelBytes(kMiB)));
        ModelStore store(withTinyModel(), m_reports);
        store.download(kTiny);
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
        QVERIFY(store.isDownloaded(kTiny));
    }

    // Transfers that fail, and bodies that cannot be the model: none becomes the model's file, none leaves a
    // file behind, each is logged with what went wrong and reported.
    void failedTransfers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<Response>("response");
        // An empty progressHas skips the progress check. An empty detailHas matches any text, so
        // such a row leaves the wording of the error open.
        QTest::addColumn<QString>("progressHas");
        QTest::addColumn<QString>("detailHas");
        QTest::newRow("not found") << kMedium << Response::text(QByteArray(2000, 'x'), 404) << ""
                                   << "HTTP 404";
        QTest::newRow("server error") << kMedium << Response::text(QByteArray(10, 'x'), 500) << ""
                                      << "HTTP 500";
        Response endlessErrorPage = Response::text("<p>busy</p>", 503);
        // The body never finishes, so the store has to fail on the status code without waiting for
        // the end of the page.
        endlessErrorPage.repeatTo = Response::kEndless;
        QTest::newRow("error page without end") << kMedium << endlessErrorPage << ""
                                                << "HTTP 503";
        // The connection ends a quarter of the way through a 200 MB model.
        Response dropped = served(modelBytes(52'428'800));
        // The total in the progress text comes from the announced length: 209715200 / 1048576 =
        // 200. Only 52428800 bytes follow before the connection ends.
        dropped.announcedLength = 209'715'200;
        dropped.chunkSize = 4 * 1024 * 1024;
        dropped.chunkDelayMs = 1;
        QTest::newRow("dropped at 50 of 200 MB") << kMedium << dropped << " / 200 МБ ("
                                                 << "";
        Response droppedMidBody = served(modelBytes(4'000'000));
        droppedMidBody.dropAfterBytes = 1'000'000;
        QTest::newRow("dropped mid-body") << kMedium << droppedMidBody << ""
                                          << "";
        // So short a body misses the size limits as well, yet the message has to name the wrong
        // format, which tells a reader of the log more than a byte count.
        Response html = Response::text("<html><body>Model not available here</body></html>\n");
        html.headers = { { "Content-Type", "text/html" } };
        QTest::newRow("52-byte HTML page") << kMedium << html << ""
                                           << "не файл модели ggml";
        // The size is right here, so only the missing magic number can make the store refuse the
        // file.
        QTest::newRow("right size, not a ggml file") << kTiny << served(randomBytes(kMiB)) << ""
                                                     << "не файл модели ggml";
        // One byte under the lower limit. The message speaks of received bytes: a small size is
        // judged after the transfer.
        QTest::newRow("far too small") << kTiny << served(modelBytes(kMiB / 2 - 1)) << ""
                                       << "получено 524287 байт, модель весит около 1 МБ";
        // One byte over the upper limit. Here the message names the announced length and not the
        // received one.
        QTest::newRow("far too large") << kTiny << served(modelBytes(kMiB * 3 / 2 + 1)) << ""
                                       << "сервер объявил 1572865 байт";
        // Ended only by the connection's close: a body cut short looks whole, so neither is taken.
        Response unannounced = served(modelBytes(kMiB));
        unannounced.omitLength = true;
        QTest::newRow("whole, no length announced") << kTiny << unannounced << ""
                                                    << "сервер не сообщил длину передачи";
        Response cutUnannounced = served(modelBytes(kMiB / 4));
        cutUnannounced.omitLength = true;
        QTest::newRow("cut short, no length announced") << kTiny << cutUnannounced << ""
                                                        << "сервер не сообщил длину передачи";
        // Without an announced length the store refuses this body for that reason; it must not
        // keep reading in the hope of an end.
        Response endless = served(modelBytes(64 * 1024));
        endless.repeatTo = Response::kEndless;
        QTest::newRow("body without end") << kTiny << endless << ""
                                          << "сервер не сообщил длину передачи";
        // Twelve chunks of 256 KiB with no total given in advance, so the store has to count as it
        // reads. Eight chunks make exactly 2097152 bytes, and the ninth goes past the cap.
        Response longChunks = served(modelBytes(3 * kMiB));
        longChunks.chunked = true;
        longChunks.chunkSize = 256 * 1024;
        longChunks.chunkDelayMs = 1;
        QTest::newRow("chunks past the cap") << kTiny << longChunks << ""
                                             << "передача длиннее 2097152 байт";
    }
    void failedTransfers()
    {
        QFETCH(QString, model);
        QFETCH(Response, response);
        QFETCH(QString, progressHas);
        QFETCH(QString, detailHas);
        m_server.route("GET", model == kTiny ? kTinyPath : kMediumPath, response);
        ModelStore store(withTinyModel(), m_reports);
        StateLog log;
        log.watch(store);
        // Earlier rows and tests have left lines with the same message, so the new one is
        // recognised by the count growing by one.
        const qsizetype errorsBefore
            = modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано")).size();

        store.download(model);
        // The row with the dropped connection first moves 50 MiB, which may take longer than the
        // default wait of five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(store.downloadStatus(), QStringLiteral("DownloadStatus.Failed"), 20000);

        QVERIFY(store.downloadFailed());
        QVERIFY(!store.downloadingID());
        if (!progressHas.isEmpty())
            QVERIFY2(std::any_of(log.states.begin(), log.states.end(),
                         [&](const QString& s) { return s.contains(progressHas); }),
                qPrintable(log.states.join(QLatin1Char('\n'))));
        if (response.status != 200) // an error page is never shown as progress
            QVERIFY(
                std::none_of(log.states.begin(), log.states.end(), [](const QString& s) { return s.contains(u'%'); }));
        const QString file = store.model(model)->fileName;
        QVERIFY(!QFile::exists(modelFile(file)));
        QVERIFY(!QFile::exists(modelFile(file + QStringLiteral(".part"))));
        QVERIFY(!store.isDownloaded(model));
        QTRY_COMPARE(
            modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано")).size(), errorsBefore + 1);
        const QString details
            = *modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано")).first().details;
        QVERIFY2(details.startsWith(model + QStringLiteral(" — ")) && details.contains(detailHas), qPrintable(details));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_failed")).size(), 1);
        const QVariantMap failed = telemetry(QStringLiteral("model_download_failed")).first();
        QCOMPARE(failed.value(QStringLiteral("model_id")).toString(), model);
        // A body refused for its content is reported under the same stage as a broken connection.
        // Trouble with the local file has the stage "move", as storingFails() shows.
        QCOMPARE(failed.value(QStringLiteral("error_stage")).toString(), QStringLiteral("network"));
        QVERIFY(failed.value(QStringLiteral("error_detail")).toString().contains(detailHas));
    }

    void cancelAndSecondDownload()
    {
        LoopbackHttpServer::Response slow;
        // 32 chunks at 50 ms apart keep the transfer going for about a second and a half, long
        // enough to see progress, try a second download and cancel. The length is far below the
        // medium model's size, but that is not judged until the end.
        slow.body = modelBytes(2 * 1024 * 1024);
        slow.chunkSize = 64 * 1024;
        slow.chunkDelayMs = 50;
        m_server.route("GET", kMediumPath, slow);
        ModelStore store(withTinyModel(), m_reports);
        StateLog log;
        log.watch(store);

        store.download(kMedium);
        QTRY_VERIFY(store.downloadStatus().contains(QStringLiteral("МБ")));
        // One transfer at a time: a second model is refused while the first runs.
        store.download(QStringLiteral("en_turbo"));
        QCOMPARE(store.downloadingID(), std::optional<QString>(kMedium));

        store.cancel();
        // cancel() clears the id and the status at once. The failed state follows later, when the
        // event loop handles the aborted transfer, so callers see an empty status in between.
        QVERIFY(!store.downloadingID());
        QCOMPARE(store.downloadStatus(), QString());
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Failed"));
        QVERIFY(store.downloadFailed());
        // Checked after the event loop has run, so a request that had merely been queued would
        // have been counted by now.
        QCOMPARE(m_server.requestCount("/models/ggml-large-v3-turbo-q8_0.bin"), 0);
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin"))));
        QVERIFY(!QFile::exists(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        QTRY_COMPARE(telemetry(QStringLiteral("model_download_failed")).size(), 1);
        // By the time the failure is handled the id has already been cleared, so both the event
        // and the log line carry "?" in its place.
        QCOMPARE(
            telemetry(QStringLiteral("model_download_failed")).first().value(QStringLiteral("model_id")).toString(),
            QStringLiteral("?"));
        // The log line reaches the list on the main thread's next turn.
        QTRY_VERIFY(modelLogLines(LogLevel::Error, QStringLiteral("Скачивание модели прервано"))
                        .value(0)
                        .details.value_or(QString())
                        .startsWith(QStringLiteral("? — ")));

        // A new download leaves the failed state.
        m_server.route("GET", kTinyPath, served(modelBytes(kMiB)));
        store.download(kTiny);
        // The flag has to be reset inside download() itself, before any answer arrives.
        QVERIFY(!store.downloadFailed());
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
    }

    // A killed run's partial files go at the next launch; the download this store runs keeps its file,
    // and finished models and other files stay.
    void leftoversAreRemoved()
    {
        // The server holds its answer until the test lets it go: the download runs meanwhile.
        auto answer = std::make_shared<QSemaphore>();
        // The server keeps this handler beyond the end of the test function, so the semaphore is
        // shared and not a local. The time limit of 30 seconds lets the server go on if the test
        // ends before release().
        m_server.route("GET", kTinyPath, [answer, body = modelBytes(kMiB)](const LoopbackHttpServer::Request&) {
            answer->tryAcquire(1, 30000);
            return served(body);
        });
        // One partial file with a catalogue name, one with a name the catalogue lacks and one
        // finished model. The first two must go, which means that the suffix decides and not the
        // catalogue. The finished one stays although it holds just four bytes, as content is not
        // examined.
        TestFiles::write(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part")), "lmgg");
        TestFiles::write(modelFile(QStringLiteral("ggml-old-name.bin.part")), "lmgg");
        TestFiles::write(modelFile(QStringLiteral("ggml-large-v3-turbo-q8_0.bin")), "lmgg");
        ModelStore store(withTinyModel(), m_reports);
        store.download(kTiny);
        // Makes sure that the transfer is under way, with its partial file open, when the clean-up
        // runs.
        QVERIFY(m_server.waitForRequests(1));

        const int removed = store.removeLeftovers();
        // Released before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the handler would go on waiting.
        answer->release();
        QCOMPARE(removed, 2);
        QCOMPARE(QDir(Paths::modelsDir()).entryList(QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("ggml-large-v3-turbo-q8_0.bin"), QStringLiteral("ggml-tiny-test.bin.part") }));
        QTRY_COMPARE(store.downloadStatus(), QStringLiteral("DownloadStatus.Ready"));
        QVERIFY(store.isDownloaded(kTiny));
        QCOMPARE(store.removeLeftovers(), 0);
    }

    void storingFails()
    {
        m_server.route("GET", kMediumPath, LoopbackHttpServer::Response::text("model", 200));
        // The partial file's place is taken by a folder.
        QVERIFY(QDir().mkpath(modelFile(QStringLiteral("ggml-medium-q5_0.bin.part"))));
        ModelStore store(m_reports);
        store.download(kMedium);
        // Checked without waiting: the partial file is opened before the request is sent, so the
        // failure is known when download() returns and the server sees no request.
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
        // An empty file is enough, since remove() goes by the file name.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("en_turbo"));
        QSignalSpy changed(&store, &ModelStore::changed);

        store.remove(QStringLiteral("ru_giga"));
        // The bundled model can't be removed, and the attempt must not even announce a change.
        QCOMPARE(changed.size(), 0);
        store.remove(QStringLiteral("en_turbo"));
        QVERIFY(!file.exists());
        // Removing the active model makes the bundled one active again, so the preference never
        // keeps pointing to the deleted file.
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
        QVERIFY(changed.size() >= 1);
        // Removing again, with nothing there, is harmless.
        store.remove(QStringLiteral("en_turbo"));
        QCOMPARE(store.activeModelID(), QStringLiteral("ru_giga"));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included below
// the class for the test to link.
QTEST_MAIN(TstModelStore)
#include "tst_model_store.moc"

/*
 * Tests the update path from the release feed to the downloaded file, against a loopback server.
 * Static tests cover version comparison, feed parsing, progress text and the addresses an asset
 * may have. The others call AudioCapture, which passes checks and downloads on to an
 * UpdateController and publishes its results. A check leaves three things in the shared
 * Preferences: a time stamp, the release found and its entity tag. Most tests set these up first
 * and then look at which of them changed. init() clears them before it builds a new controller,
 * because the controller reads them in its constructor.
 */
#include "app/update/ReleaseFeed.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateController.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/UpdateControllerTestAccess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Lets a Response be a test data column, which addColumn() and QFETCH carry in a QVariant.
Q_DECLARE_METATYPE(LoopbackHttpServer::Response)

namespace {

// Built from the owner and repository that initTestCase() puts in the environment; change them
// together, or the route no longer matches what the controller asks for.
const QByteArray kLatest = "/repos/brimvel-test/app/releases/latest";

// Builds a feed answer with two assets. The disk image comes first, so a parser that simply took
// the first asset would fail. Digest and size are left out unless given, and size is a QJsonValue
// so that a test can also pass a text or a fraction.
QByteArray releaseJson(const QString& tag, const QString& name, const QString& assetUrl, const QString& digest = {},
    const QString& assetName = QStringLiteral("Brimvel-x86_64.AppImage"), const QJsonValue& size = {})
{
    QJsonObject asset { { QStringLiteral("name"), assetName }, { QStringLiteral("browser_download_url"), assetUrl } };
    if (!digest.isEmpty())
        asset.insert(QStringLiteral("digest"), digest);
    if (!size.isNull())
        asset.insert(QStringLiteral("size"), size);
    const QJsonObject o { { QStringLiteral("tag_name"), tag }, { QStringLiteral("name"), name },
        { QStringLiteral("assets"),
            QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("Brimvel.dmg") },
                             { QStringLiteral("browser_download_url"), QStringLiteral("https://example.org/x.dmg") } },
                asset } } };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Gives the digest in lower-case hex without the "sha256:" prefix, the form in which
// parseLatestRelease() returns it too.
QString sha256Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

} // namespace

class TstUpdateCheck : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    // The engine publishes what the controller finds, under the names views bind to.
    std::unique_ptr<UpdateController> m_updates;
    // Holds a plain pointer to m_updates, so it has to go first. The order of the members and the
    // order in cleanup() both see to that.
    std::unique_ptr<AudioCapture> m_engine;
    // Paths handed to the callback given to the controller, which would otherwise show the
    // finished file. Empty means that no download was presented.
    QStringList m_revealed;

    Preferences& prefs() { return Preferences::shared(); }
    // Where a finished download ends up. While it runs, the data sits beside it under the same
    // name with ".part" added, so tests for leftovers look at both.
    QString updateFile() const { return Paths::tempFile(QStringLiteral("Brimvel_Update.AppImage")); }

    void serveRelease(
        const QString& tag, const QString& name = QStringLiteral("Build Autumn Fox"), const QByteArray& etag = "\"e1\"")
    {
        m_server.route("GET", kLatest,
            LoopbackHttpServer::Response::json(
                releaseJson(tag, name, m_server.baseUrl() + QStringLiteral("/dl/app.AppImage")))
                .header("ETag", etag));
    }

    // Waits for the reply of one check: the time stamp is written last in every case.
    bool checkAndWait(bool force)
    {
        // A forced check goes out whatever the time stamp says: an old one makes sure its new stamp
        // differs, though two checks can end within the same millisecond.
        if (force)
            prefs().setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
        // Read after the forced case has changed the stamp, so that the wait below compares with
        // the value the check itself will replace. It is an invalid date when nothing is stored,
        // and the first stamp differs from that as well.
        const QDateTime before = prefs().date(QStringLiteral("lastUpdateCheckAt"));
        const int requests = m_server.requestCount();
        // The request may already be recorded when this returns, so the count is compared before
        // waiting for one more. False means that no request went out, or that the stamp did not
        // change in time.
        m_engine->checkUpdates(force);
        // Generous limits: a loaded machine can take seconds, and a check that passes does not wait them out.
        if (m_server.requestCount() == requests && !m_server.waitForRequests(requests + 1, 15000))
            return false;
        return QTest::qWaitFor([&] { return prefs().date(QStringLiteral("lastUpdateCheckAt")) != before; }, 15000);
    }

    // Publishes an update directly, without a feed check, and serves the body under its address.
    // The digest and size are what the feed would have claimed, so a test can make them disagree
    // with what is served. A size of 0 is what the parser gives for a release without one.
    void offerUpdate(
        const QByteArray& body, const QString& digest, LoopbackHttpServer::Response response = {}, qint64 size = 0)
    {
        response.body = body;
        m_server.route("GET", "/dl/app.AppImage", response);
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("v9.0"), QStringLiteral("FOX"),
                m_server.baseUrl() + QStringLiteral("/dl/app.AppImage"), digest, size });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The running version that the releases in these tests are measured against: v1.10 is
        // newer, 1.9.0 is equal.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.9"));
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel-test");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "app");
    }

    void init()
    {
        // Set again for each test because several tests point the feed elsewhere. The owner and
        // repository are set once, so a test that unsets them has to restore them.
        qputenv("BRIMVEL_RELEASE_API_URL", m_server.baseUrl().toUtf8());
        // This must come before the controller is made. Its constructor also records the running
        // version, and it would drop these keys itself if the recorded version differed.
        for (const char* k : { "lastUpdateCheckAt", "cachedUpdateInfo", "updateCheckETag" })
            prefs().remove(QString::fromLatin1(k));
        m_server.clearRoutes();
        m_server.clearRequests();
        QFile::remove(updateFile());
        m_revealed.clear();
        m_updates = std::make_unique<UpdateController>([this](const QString& p) { m_revealed << p; });
        m_engine = std::make_unique<AudioCapture>(EngineLinks { .updates = m_updates.get() });
    }

    void cleanup()
    {
        m_engine.reset();
        m_updates.reset();
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Parts are compared as numbers, so 10 is above 9; as text, "10" would come before "9".
        // The leading v does not count.
        QTest::newRow("v1.10 vs 1.9") << "v1.10"
                                      << "1.9" << 1;
        // A missing part counts as 0, so both sides read as 1.2.0.
        QTest::newRow("1.2 vs 1.2.0") << "1.2"
                                      << "1.2.0" << 0;
        // The part "3-beta" is not read as 3. If it were, 1.3 would be above 1.2 and the result
        // would be 1.
        QTest::newRow("1.3-beta vs 1.2") << "1.3-beta"
                                         << "1.2" << -1;
        QTest::newRow("older") << "1.0.9"
                               << "1.0.10" << -1;
        // Only the small v is taken out. "V2" is then not a number, so the version ranks below 1.0
        // although its digits are higher.
        QTest::newRow("V stays") << "V2.0"
                                 << "1.0" << -1;
        // The v goes wherever it stands: 1.v5 becomes 1.5, which is above 1.4.
        QTest::newRow("v anywhere") << "1.v5"
                                    << "1.4" << 1;
        // An empty part is skipped and not read as 0; 2.0.1 would be below 2.1, not equal to it.
        QTest::newRow("empty parts") << "2..1"
                                     << "2.1" << 0;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(UpdateCheck::compareVersions(a, b), order);
        // Swapping the sides must flip the sign, so each row also checks the opposite order.
        QCOMPARE(UpdateCheck::compareVersions(b, a), -order);
    }

    void readsTheFeed_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("codename");
        QTest::addColumn<QString>("sha");
        QTest::addColumn<qint64>("size");
        const QString url = QStringLiteral("https://github.com/o/r/releases/download/v2/B.AppImage");
        const QString hex = QString(64, QLatin1Char('A'));
        const QString name = QStringLiteral("Brimvel-x86_64.AppImage");
        // The codename is the last word of the release name in capitals. The digest loses its
        // prefix and is lowered, so the 64 capital letters come back small.
        QTest::newRow("codename and digest") << releaseJson("v2", "Build Autumn Fox", url, "sha256:" + hex) << true
                                             << "FOX" << hex.toLower() << qint64(0);
        QTest::newRow("size") << releaseJson("v2", "x", url, {}, name, 123456789) << true << "X"
                              << "" << qint64(123456789);
        // A size that cannot be used gives 0 and leaves the release valid. The same holds for a
        // size given as text.
        QTest::newRow("size not a whole number") << releaseJson("v2", "x", url, {}, name, 1.5) << true << "X"
                                                 << "" << qint64(0);
        QTest::newRow("size as text") << releaseJson("v2", "x", url, {}, name, QStringLiteral("5")) << true << "X"
                                      << "" << qint64(0);
        // 1e300 does not fit in 64 bits, so the size is held at the largest qint64 instead of
        // being converted out of range.
        QTest::newRow("size past whole doubles") << releaseJson("v2", "x", url, {}, name, 1e300) << true << "X"
                                                 << "" << std::numeric_limits<qint64>::max();
        // The name ends in a space, so the word after the last space is empty and so is the
        // codename; the release still counts.
        QTest::newRow("trailing space: empty codename") << releaseJson("v2", "Build ", url) << true << ""
                                                        << "" << qint64(0);
        // A digest of another kind is treated as none: the release is read, but with an empty
        // digest, and a download without a digest ends in an error.
        QTest::newRow("digest of another kind") << releaseJson("v2", "x", url, "md5:" + hex) << true << "X"
                                                << "" << qint64(0);
        QTest::newRow("no AppImage asset") << releaseJson("v2", "x", url, {}, "B.dmg") << false << ""
                                           << "" << qint64(0);
        // The asset address has to be absolute; one without scheme and host makes the whole
        // release unusable.
        QTest::newRow("relative address") << releaseJson("v2", "x", "/dl/B.AppImage") << false << ""
                                          << "" << qint64(0);
        QTest::newRow("tag not a text") << QByteArray(R"({"tag_name":2,"name":"x","assets":[]})") << false << ""
                                        << "" << qint64(0);
        QTest::newRow("not an object") << QByteArray("[1]") << false << ""
                                       << "" << qint64(0);
        QTest::newRow("not JSON") << QByteArray("<html>") << false << ""
                                  << "" << qint64(0);
    }
    void readsTheFeed()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const auto r = UpdateCheck::parseLatestRelease(body);
        QCOMPARE(r.has_value(), ok);
        // A refused body has no fields to look at, so the expected values in those rows are only
        // fillers.
        if (ok) {
            QTEST(r->codename, "codename");
            QTEST(r->assetSha256, "sha");
            QTEST(r->assetSize, "size");
        }
    }

    void progressText()
    {
        // 12.3 of 48 MB is 25.6 percent; both the megabytes and the percentage are cut down, not
        // rounded, which gives 12 and 25.
        QCOMPARE(UpdateCheck::progressText(qint64(12.3 * 1048576), 48 * 1048576), QStringLiteral("12 / 48 МБ (25%)"));
        // The percentage comes from the bytes, not from the megabytes shown: 0.5 of 2.5 MB is 20
        // percent, though the text reads 0 / 2.
        QCOMPARE(UpdateCheck::progressText(1048576 / 2, 1048576 * 5 / 2), QStringLiteral("0 / 2 МБ (20%)"));
        // Without a known total there is no percentage, so the text is empty. Qt reports -1 as the
        // total when the server announces no length.
        QCOMPARE(UpdateCheck::progressText(100, 0), QString());
        QCOMPARE(UpdateCheck::progressText(100, -1), QString());
    }

    // The rows outline one rule: an asset must come over https from the feed's host, or from that
    // host without its leading "api.", on the feed's port. Plain http passes only when the feed
    // itself is on the loopback address, which is what lets these tests run.
    void assetAddresses_data()
    {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("release site") << "https://api.github.com"
                                      << "https://github.com/o/r/releases/download/v2/B.AppImage" << true;
        QTest::newRow("api host") << "https://api.github.com"
                                  << "https://api.github.com/x" << true;
        QTest::newRow("plain http") << "https://api.github.com"
                                    << "http://github.com/x" << false;
        QTest::newRow("other host") << "https://api.github.com"
                                    << "https://evil.example/x" << false;
        // The allowed host is only the beginning of this one, so the whole host name has to be
        // compared, not a prefix.
        QTest::newRow("look-alike host") << "https://api.github.com"
                                         << "https://github.com.evil.example/x" << false;
        QTest::newRow("user info") << "https://api.github.com"
                                   << "https://me@github.com/x" << false;
        QTest::newRow("file") << "https://api.github.com"
                              << "file:///etc/passwd" << false;
        QTest::newRow("loopback feed") << "http://127.0.0.1:8080"
                                       << "http://127.0.0.1:8080/dl" << true;
        QTest::newRow("loopback feed, other host") << "http://127.0.0.1:8080"
                                                   << "http://10.0.0.1/dl" << false;
        QTest::newRow("loopback feed, other port") << "http://127.0.0.1:8080"
                                                   << "http://127.0.0.1:8081/dl" << false;
        QTest::newRow("release site, other port") << "https://api.github.com"
                                                  << "https://github.com:8443/x" << false;
        QTest::newRow("api host, other port") << "https://api.github.com"
                                              << "https://api.github.com:444/x" << false;
        // Port 443 written out is the same as no port for https, so the two must compare as equal.
        QTest::newRow("default port named") << "https://api.github.com"
                                            << "https://github.com:443/x" << true;
        // The port is compared with the feed's own port, not with a fixed 443.
        QTest::newRow("feed on its own port") << "https://api.example.org:8443"
                                              << "https://example.org:8443/x" << true;
        QTest::newRow("http feed elsewhere") << "http://feed.example"
                                             << "http://feed.example/dl" << false;
    }
    void assetAddresses()
    {
        QFETCH(QString, api);
        QFETCH(QString, asset);
        // The feed address is looked up when the check is made, so a new value counts from the
        // next call. init() puts the loopback address back for the next test.
        qputenv("BRIMVEL_RELEASE_API_URL", api.toUtf8());
        QTEST(ReleaseFeed::isAcceptableAssetUrl(QUrl(asset)), "accepted");
    }

    void newerReleaseIsPublishedAndCached()
    {
        serveRelease(QStringLiteral("v1.10"));
        QVERIFY(checkAndWait(false));
        QVERIFY(m_engine->updateInfo());
        QCOMPARE(m_engine->updateInfo()->version, QStringLiteral("v1.10"));
        QCOMPARE(m_engine->updateInfo()->codename, QStringLiteral("FOX"));
        QCOMPARE(prefs().string(QStringLiteral("updateCheckETag")), QStringLiteral("\"e1\""));
        // The stored form must read back to the very value that was published, as the throttled
        // check below relies on it.
        QCOMPARE(updateInfoFromJson(prefs().data(QStringLiteral("cachedUpdateInfo"))), m_engine->updateInfo());
        const auto req = m_server.requests().constFirst();
        QCOMPARE(req.header("accept"), QByteArray("application/vnd.github+json"));
        QVERIFY(!req.headers.contains("if-none-match"));

        // Within four hours a second unforced check asks nobody and publishes the stored answer.
        UpdateControllerTestAccess::setUpdateInfo(*m_updates, std::nullopt);
        // Here the answer comes from the preferences, so it is published before the call returns
        // and needs no waiting.
        m_engine->checkUpdates(false);
        QVERIFY(m_engine->updateInfo());
        QCOMPARE(m_engine->updateInfo()->version, QStringLiteral("v1.10"));
        QTest::qWait(100); // no request may follow, and none can announce its absence
        QCOMPARE(m_server.requestCount(), 1);

        // A forced check asks again, with the entity tag; 304 changes nothing but the time stamp.
        m_server.route("GET", kLatest, LoopbackHttpServer::Response::text("", 304));
        // Keeps the raw bytes, so the check after the 304 shows that the entry was not even
        // rewritten in another form.
        const QByteArray cached = prefs().data(QStringLiteral("cachedUpdateInfo"));
        QVERIFY(checkAndWait(true));
        QCOMPARE(m_server.requests().constLast().header("if-none-match"), QByteArray("\"e1\""));
        QCOMPARE(m_engine->updateInfo()->version, QStringLiteral("v1.10"));
        QCOMPARE(prefs().data(QStringLiteral("cachedUpdateInfo")), cached);
        QCOMPARE(prefs().string(QStringLiteral("updateCheckETag")), QStringLiteral("\"e1\""));

        // A later start, past the four hours, gets 304: the release found before is offered again.
        UpdateControllerTestAccess::setUpdateInfo(*m_updates, std::nullopt);
        // One day is well past the four hours, so an unforced check goes to the server. The route
        // still answers 304 without a body, so the release can only come from the stored copy.
        prefs().setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime::currentDateTimeUtc().addDays(-1));
        QVERIFY(checkAndWait(false));
        QVERIFY(m_engine->updateInfo());
        QCOMPARE(m_engine->updateInfo()->version, QStringLiteral("v1.10"));
    }

    void releaseNotNewerClearsEverything()
    {
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("2.0"), QStringLiteral("X"), QStringLiteral("https://x"), QString() });
        prefs().setValue(QStringLiteral("cachedUpdateInfo"), QByteArray("{}"));
        // 1.9.0 equals the running 1.9, and equal is not newer. The check therefore withdraws the
        // published 2.0 and removes the stored answer.
        serveRelease(QStringLiteral("1.9.0"));
        QVERIFY(checkAndWait(false));
        QVERIFY(!m_engine->updateInfo());
        QVERIFY(!prefs().contains(QStringLiteral("cachedUpdateInfo")));
        // The tag that came with this answer is not stored either, since there is no stored
        // release for it to belong to.
        QVERIFY(!prefs().contains(QStringLiteral("updateCheckETag")));
    }

    // Answers that give no usable release keep what was published and only write the time stamp. Their
    // entity tag is not kept: the server would answer every later check with 304 and the release it
    // publishes next under that tag would never be seen.
    void unusableAnswersKeepThePublishedValue_data()
    {
        using R = LoopbackHttpServer::Response;
        QTest::addColumn<R>("answer");
        const QByteArray good = releaseJson("v3", "x", m_server.baseUrl() + QStringLiteral("/dl/B.AppImage"));
        QTest::newRow("no AppImage asset") << R::json(releaseJson("v3", "x", "https://x/B.dmg", {}, "B.dmg"));
        QTest::newRow("asset on a foreign host") << R::json(releaseJson("v3", "x", "http://203.0.113.5/B.AppImage"));
        // The host is the feed's own and only the port is one higher, so this row fails if ports
        // are left out of the comparison.
        QTest::newRow("asset on the feed's host, another port") << R::json(
            releaseJson("v3", "x", QStringLiteral("http://127.0.0.1:%1/B.AppImage").arg(m_server.port() + 1)));
        QTest::newRow("server error") << R::json(R"({"message":"boom"})", 500);
        QTest::newRow("body not JSON") << R::json("<html>");
        // The full length is announced but the connection ends half-way, so the transfer itself
        // fails.
        R cut = R::json(good);
        cut.dropAfterBytes = good.size() / 2;
        QTest::newRow("body cut short") << cut;
        // With no length announced, the early end looks like a normal one. Only the JSON parser
        // can tell that half of the text is missing.
        R cutUnannounced = R::json(good.left(good.size() / 2));
        cutUnannounced.omitLength = true;
        QTest::newRow("body cut short, no length") << cutUnannounced;
        // This answer never finishes, so the check has to give up by itself; checkAndWait() fails
        // if no time stamp appears within its limit.
        R endless = R::json("{\"tag_name\":\"v3\",\"name\":\"");
        endless.body += QByteArray(1000, 'x');
        endless.repeatTo = R::kEndless;
        QTest::newRow("answer without end") << endless;
    }
    void unusableAnswersKeepThePublishedValue()
    {
        QFETCH(LoopbackHttpServer::Response, answer);
        // An earlier check found 2.0 and keeps its answer with its tag.
        const UpdateInfo before { QStringLiteral("2.0"), QStringLiteral("X"), QStringLiteral("https://x"), QString() };
        UpdateControllerTestAccess::setUpdateInfo(*m_updates, before);
        prefs().setValue(QStringLiteral("cachedUpdateInfo"), toJson(before));
        prefs().setValue(QStringLiteral("updateCheckETag"), QStringLiteral("\"e1\""));
        // Each unusable answer carries the tag e2, so a check that stored it would show in the
        // comparison with e1 below.
        m_server.route("GET", kLatest, answer.header("ETag", "\"e2\""));
        QVERIFY(checkAndWait(false));
        QCOMPARE(m_engine->updateInfo(), std::optional<UpdateInfo>(before));
        QCOMPARE(
            updateInfoFromJson(prefs().data(QStringLiteral("cachedUpdateInfo"))), std::optional<UpdateInfo>(before));
        QCOMPARE(prefs().string(QStringLiteral("updateCheckETag")), QStringLiteral("\"e1\""));

        // The next check still asks with the tag of the stored answer, so the release the server now
        // publishes is seen, though the server would answer the unusable answer's tag with 304.
        const QByteArray release = releaseJson("v3", "Build Late Owl", m_server.baseUrl() + "/dl/app.AppImage");
        // The body is captured by value because the route outlives this function's local
        // variables.
        m_server.route("GET", kLatest, [release](const LoopbackHttpServer::Request& r) {
            if (r.header("if-none-match") == "\"e2\"")
                return LoopbackHttpServer::Response::text("", 304);
            return LoopbackHttpServer::Response::json(release).header("ETag", "\"e3\"");
        });
        QVERIFY(checkAndWait(true));
        QCOMPARE(m_server.requests().constLast().header("if-none-match"), QByteArray("\"e1\""));
        QVERIFY(m_engine->updateInfo());
        QCOMPARE(m_engine->updateInfo()->codename, QStringLiteral("OWL"));
        QCOMPARE(prefs().string(QStringLiteral("updateCheckETag")), QStringLiteral("\"e3\""));
    }

    // A tag stored without the answer it came with (an earlier version kept tags from error answers) is
    // not sent: the server's 304 to it would hide the release.
    void tagWithoutItsAnswerIsNotSent()
    {
        prefs().setValue(QStringLiteral("updateCheckETag"), QStringLiteral("\"e0\""));
        const QByteArray release = releaseJson("v3", "Build Late Owl", m_server.baseUrl() + "/dl/app.AppImage");
        // Any tag at all gets a 304 here. Had e0 been sent, the check would still end and write
        // its time stamp, but no release would be published.
        m_server.route("GET", kLatest, [release](const LoopbackHttpServer::Request& r) {
            if (r.headers.contains("if-none-match"))
                return LoopbackHttpServer::Response::text("", 304);
            return LoopbackHttpServer::Response::json(release).header("ETag", "\"e3\"");
        });
        QVERIFY(checkAndWait(false));
        QVERIFY(m_engine->updateInfo());
        QCOMPARE(m_engine->updateInfo()->codename, QStringLiteral("OWL"));
        QCOMPARE(prefs().string(QStringLiteral("updateCheckETag")), QStringLiteral("\"e3\""));
    }

    // A feed missing any of its three settings is no feed: no check is asked, forced or not, and a
    // newer release stored by an earlier build is not offered.
    void noFeedNoCheck_data()
    {
        QTest::addColumn<QByteArray>("unset");
        QTest::newRow("no host") << QByteArray("BRIMVEL_RELEASE_API_URL");
        QTest::newRow("no owner") << QByteArray("BRIMVEL_RELEASE_OWNER");
        QTest::newRow("no repository") << QByteArray("BRIMVEL_RELEASE_REPOSITORY");
    }
    void noFeedNoCheck()
    {
        QFETCH(QByteArray, unset);
        serveRelease(QStringLiteral("v2.0"));
        // 2.0 is newer than the running 1.9, so a check that fell back on the stored answer would
        // publish it.
        prefs().setValue(QStringLiteral("cachedUpdateInfo"),
            toJson(UpdateInfo { QStringLiteral("2.0"), QStringLiteral("NEW"), QStringLiteral("https://x"), QString() }));
        const QByteArray saved = qgetenv(unset.constData());
        qunsetenv(unset.constData());
        m_engine->checkUpdates(false);
        m_engine->checkUpdates(true);
        // The environment belongs to the whole process, and init() sets only the feed address
        // again. The value goes back before the first check that could end the test early.
        qputenv(unset.constData(), saved);
        QVERIFY(!m_engine->updateInfo());
        // Not even the time stamp is written, so a missing feed does not hold back the first check
        // once a feed is set.
        QVERIFY(!prefs().contains(QStringLiteral("lastUpdateCheckAt")));
        // With the feed back, the same check asks it (so the silence above was the missing setting's).
        QVERIFY(checkAndWait(true));
        QCOMPARE(m_server.requestCount(kLatest), 1);
    }

    void noServerStillWritesTheTimeStamp()
    {
        // The connection is expected to be refused. The stamp is still written, so an unreachable
        // server is not asked again at every unforced check.
        qputenv("BRIMVEL_RELEASE_API_URL", "http://127.0.0.1:1");
        m_engine->checkUpdates(false);
        QTRY_VERIFY_WITH_TIMEOUT(prefs().contains(QStringLiteral("lastUpdateCheckAt")), 5000);
    }

    void throttledCheckDropsAStaleCache()
    {
        // One hour is inside the four-hour limit, so the check must answer from the stored
        // release. That release is 1.9.0, no newer than the running 1.9, as after an update has
        // been installed.
        prefs().setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime::currentDateTimeUtc().addSecs(-3600));
        prefs().setValue(QStringLiteral("cachedUpdateInfo"),
            toJson(
                UpdateInfo { QStringLiteral("1.9.0"), QStringLiteral("OLD"), QStringLiteral("https://x"), QString() }));
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("1.9.0"), QStringLiteral("OLD"), QStringLiteral("https://x"), QString() });
        m_engine->checkUpdates(false);
        QVERIFY(!m_engine->updateInfo());
        QVERIFY(!prefs().contains(QStringLiteral("cachedUpdateInfo")));

        // Nothing stored: nothing is published, no request.
        UpdateControllerTestAccess::setUpdateInfo(
            *m_updates, UpdateInfo { QStringLiteral("5"), QString(), QString(), QString() });
        m_engine->checkUpdates(false);
        // Version 5 was published by hand and stays: with nothing stored, a throttled check leaves
        // the published value alone instead of clearing it.
        QVERIFY(m_engine->updateInfo());
        QTest::qWait(100); // no request may follow, and none can announce its absence
        QCOMPARE(m_server.requestCount(), 0);
    }

    void expiredOrFutureTimeStampAsksTheServer_data()
    {
        QTest::addColumn<qint64>("offsetSecs");
        // 14400 seconds is exactly the limit, so an age of four hours already counts as expired.
        QTest::newRow("four hours ago") << qint64(-14400);
        // A stamp ahead of the clock counts as expired too. Otherwise a clock that was once wrong
        // could hold off checks until real time caught up with it.
        QTest::newRow("in the future") << qint64(600);
    }
    void expiredOrFutureTimeStampAsksTheServer()
    {
        QFETCH(qint64, offsetSecs);
        prefs().setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime::currentDateTimeUtc().addSecs(offsetSecs));
        serveRelease(QStringLiteral("2.0"));
        QVERIFY(checkAndWait(false));
        QCOMPARE(m_server.requestCount(), 1);
        QVERIFY(m_engine->updateInfo());
    }

    void downloadVerifiesAndShowsTheFile()
    {
        // The 123 extra bytes make the size uneven; the text still reads 3 / 3 because megabytes
        // are cut down.
        const QByteArray body(3 * 1048576 + 123, 'x');
        LoopbackHttpServer::Response slow;
        // Qt reports progress at most every 300 ms: pace the body so some reports fall mid-way.
        slow.chunkSize = 256 * 1024;
        // The body goes out in 13 pieces, 12 full ones and the remainder. At 80 ms each that is
        // about one second, enough for a few reports before the end.
        slow.chunkDelayMs = 80;
        offerUpdate(body, sha256Hex(body), slow, body.size());
        QStringList texts;
        // Collects each text as it changes, since the later ones overwrite those from the middle
        // of the transfer.
        connect(m_engine.get(), &AudioCapture::updateProgressTextChanged, this,
            [&] { texts << m_engine->updateProgressText(); });
        m_engine->downloadAndInstallUpdate();
        // The state changes before the call returns, so the second call further down already finds
        // a download running.
        QVERIFY(m_engine->isDownloadingUpdate());
        QCOMPARE(m_engine->updateProgressText(), QStringLiteral("Подключение..."));
        // A second request while one runs is ignored.
        m_engine->downloadAndInstallUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isDownloadingUpdate(), 10000);
        QCOMPARE(m_engine->updateProgressText(), QStringLiteral("Открытие..."));
        QCOMPARE(m_server.requestCount("/dl/app.AppImage"), 1);
        QCOMPARE(texts.constFirst(), QStringLiteral("Подключение..."));
        QVERIFY(texts.contains(QStringLiteral("3 / 3 МБ (100%)")));
        // At least one report has to fall before the end, so that progress is really shown and
        // does not jump straight to 100 percent.
        QVERIFY(std::any_of(texts.begin(), texts.end(),
            [](const QString& t) { return t.endsWith(QLatin1String("%)")) && !t.contains(QLatin1String("100%")); }));
        QCOMPARE(m_revealed, QStringList { updateFile() });
        QFile f(updateFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
        // Shown, never made runnable.
        QVERIFY(!(f.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    }

    void failedDownloadsLeaveNoFile_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("dropAfter");
        const QString good = sha256Hex(QByteArray(200000, 'y'));
        // The digest belongs to other data, so the transfer completes and only the comparison
        // afterwards can refuse the file.
        QTest::newRow("digest mismatch") << sha256Hex("other") << 200 << qint64(-1);
        // Without a digest the file cannot be checked, and that counts as a failure even though
        // the body arrives whole.
        QTest::newRow("no digest published") << QString() << 200 << qint64(-1);
        QTest::newRow("HTTP 404") << good << 404 << qint64(-1);
        QTest::newRow("dropped connection") << good << 200 << qint64(1000);
    }
    void failedDownloadsLeaveNoFile()
    {
        QFETCH(QString, digest);
        QFETCH(int, status);
        QFETCH(qint64, dropAfter);
        // A leftover from an earlier run is removed first, whatever happens.
        QFile leftover(updateFile());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("old");
        leftover.close();
        LoopbackHttpServer::Response r;
        r.status = status;
        r.dropAfterBytes = dropAfter;
        // No size is passed, so the limit on the asset's size is not what makes these rows fail.
        offerUpdate(QByteArray(200000, 'y'), digest, r);
        m_engine->downloadAndInstallUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isDownloadingUpdate(), 10000);
        QCOMPARE(m_engine->updateProgressText(), QStringLiteral("Ошибка"));
        // Covers the old file as well as the new one: after a failure neither may be left to be
        // taken for the update.
        QVERIFY(!QFile::exists(updateFile()));
        QVERIFY(!QFile::exists(updateFile() + QStringLiteral(".part")));
        QVERIFY(m_revealed.isEmpty());
    }

    // The asset never takes more of the disk than the feed says it has: an answer that announces more, or runs
    // past it, is refused before that byte is written; a size beyond any release is not fetched at all.
    void downloadStopsAtTheAssetsSize_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<LoopbackHttpServer::Response>("response");
        QTest::addColumn<int>("requests");
        // Each answer matches the digest in full: only the cap can refuse it.
        LoopbackHttpServer::Response endless;
        // The 64 KiB piece is repeated without end. Four pieces make 262144 bytes and the fifth
        // would reach 327680, past the 300000 the feed allows.
        endless.repeatTo = LoopbackHttpServer::Response::kEndless;
        QTest::newRow("endless, past the feed's size") << qint64(300000) << endless << 1;
        LoopbackHttpServer::Response announced;
        // One byte more than the feed's 300000, so the comparison must be exact.
        announced.repeatTo = 300001;
        QTest::newRow("announces more than the feed's size") << qint64(300000) << announced << 1;
        // Four GiB is refused on the feed's word alone, which is why this row expects no request.
        QTest::newRow("size beyond any release")
            << qint64(4) * 1024 * 1024 * 1024 << LoopbackHttpServer::Response {} << 0;
    }
    void downloadStopsAtTheAssetsSize()
    {
        QFETCH(qint64, size);
        QFETCH(LoopbackHttpServer::Response, response);
        QFETCH(int, requests);
        const QByteArray piece(64 * 1024, 'z');
        const bool bounded = response.repeatTo > 0 && response.repeatTo != LoopbackHttpServer::Response::kEndless;
        // For the bounded answer the digest is that of all 300001 bytes, not of the single piece.
        // An endless answer has no whole to hash, so the piece is used.
        offerUpdate(piece, sha256Hex(QByteArray(bounded ? response.repeatTo : piece.size(), 'z')), response, size);
        qint64 largest = 0;
        QTimer watch;
        // Samples the partial file while the event loop runs and keeps the largest size seen. A
        // missing file counts as 0, so ticks before the start and after the clean-up do no harm.
        connect(&watch, &QTimer::timeout, this,
            [&] { largest = std::max(largest, QFileInfo(updateFile() + QStringLiteral(".part")).size()); });
        watch.start(1);
        m_engine->downloadAndInstallUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isDownloadingUpdate(), 10000);
        QCOMPARE(m_engine->updateProgressText(), QStringLiteral("Ошибка"));
        QVERIFY(largest <= size);
        QVERIFY(!QFile::exists(updateFile()));
        QVERIFY(!QFile::exists(updateFile() + QStringLiteral(".part")));
        QVERIFY(m_revealed.isEmpty());
        QCOMPARE(m_server.requestCount("/dl/app.AppImage"), requests);
    }

    void refusedAddressIsNeverFetched()
    {
        qputenv("BRIMVEL_RELEASE_API_URL", "https://api.github.com");
        // The served address is plain http on the loopback host, while the feed now names a public
        // https host. A digest is given, so that a missing one cannot be the reason for the
        // refusal.
        UpdateControllerTestAccess::setUpdateInfo(*m_updates,
            UpdateInfo { QStringLiteral("9"), QString(), m_server.baseUrl() + QStringLiteral("/dl/app.AppImage"),
                sha256Hex("x") });
        m_engine->downloadAndInstallUpdate();
        // The refusal is decided before the call returns: no download is marked as running, and
        // the error text is already there.
        QVERIFY(!m_engine->isDownloadingUpdate());
        QCOMPARE(m_engine->updateProgressText(), QStringLiteral("Ошибка"));
        QTest::qWait(100); // no request may follow, and none can announce its absence
        QCOMPARE(m_server.requestCount(), 0);
    }

    void cancelEndsQuietly()
    {
        const QByteArray body(2 * 1048576, 'z');
        LoopbackHttpServer::Response slow;
        // 2 MiB in 16 KiB pieces makes 128 pieces, about 2.5 seconds at 20 ms each, so the cancel
        // below falls in the middle of the transfer.
        slow.chunkSize = 16 * 1024;
        slow.chunkDelayMs = 20;
        offerUpdate(body, sha256Hex(body), slow);
        m_engine->downloadAndInstallUpdate();
        // A percentage shows that data is already arriving, so the cancel has an open transfer and
        // a partial file to deal with.
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->updateProgressText().endsWith(QLatin1String("%)")), 5000);
        m_engine->cancelUpdateDownload();
        QVERIFY(!m_engine->isDownloadingUpdate());
        // The text is empty and not the error text: a cancelled download is not reported as a
        // failed one.
        QCOMPARE(m_engine->updateProgressText(), QString());
        // Made after the cancel, so it counts only late signals, such as an error from the aborted
        // request.
        QSignalSpy texts(m_engine.get(), &AudioCapture::updateProgressTextChanged);
        QTest::qWait(300); // the cancelled transfer must stay silent for a while
        QCOMPARE(texts.count(), 0);
        QVERIFY(!QFile::exists(updateFile() + QStringLiteral(".part")));
        QVERIFY(!QFile::exists(updateFile()));

        // Cancelling with nothing running only resets the state.
        m_engine->cancelUpdateDownload();
        QCOMPARE(m_engine->updateProgressText(), QString());
    }

    void noUpdateNoDownload()
    {
        UpdateControllerTestAccess::setUpdateInfo(*m_updates, std::nullopt);
        m_engine->downloadAndInstallUpdate();
        QVERIFY(!m_engine->isDownloadingUpdate());
        // Nothing to download is not an error, so the text stays empty; a refused address, in
        // contrast, shows the error text.
        QCOMPARE(m_engine->updateProgressText(), QString());
    }

    // Made at start: a new version drops what the last check stored, and the running version is kept.
    void versionBookkeeping_data()
    {
        QTest::addColumn<QVariant>("lastVersion");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("version changed") << QVariant(QStringLiteral("0.9.0")) << true;
        QTest::newRow("same version") << QVariant(QStringLiteral("1.9")) << false;
        QTest::newRow("never recorded") << QVariant() << false;
        // A stored value that is not text is treated like a missing one: no version change can be
        // read from it, so nothing is dropped.
        QTest::newRow("not a text") << QVariant(3.0) << false;
    }
    void versionBookkeeping()
    {
        QFETCH(QVariant, lastVersion);
        QFETCH(bool, dropped);
        Preferences& p = prefs();
        // The controller made in init() has already recorded the running version, so the key is
        // removed to make the "never recorded" row true.
        p.remove(QStringLiteral("lastActiveVersion"));
        if (lastVersion.isValid())
            p.setValue(QStringLiteral("lastActiveVersion"), lastVersion);
        // Only the presence of these keys is checked afterwards, so their contents do not matter.
        p.setValue(QStringLiteral("cachedUpdateInfo"), QByteArray("{}"));
        p.setValue(QStringLiteral("updateCheckETag"), QStringLiteral("W/\"1\""));
        p.setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime::currentDateTimeUtc());
        // The constructor does the work under test, so the preferences above must be complete
        // before this line.
        UpdateController updates;
        QSignalSpy published(&updates, &UpdateService::updateInfoChanged);
        QCOMPARE(p.contains(QStringLiteral("cachedUpdateInfo")), !dropped);
        QCOMPARE(p.contains(QStringLiteral("updateCheckETag")), !dropped);
        QCOMPARE(p.contains(QStringLiteral("lastUpdateCheckAt")), !dropped);
        // Whatever was there before, the running version is recorded, so the next start with the
        // same version drops nothing.
        QCOMPARE(p.value(QStringLiteral("lastActiveVersion")), QVariant(QStringLiteral("1.9")));
        // The dropped answer is also taken back from what was published.
        QCoreApplication::processEvents();
        // The spy is attached after the constructor and still sees the signal, because the
        // withdrawal is delivered through the event loop. Without processEvents() the count would
        // be 0 in every row.
        QCOMPARE(published.count(), dropped ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TstUpdateCheck)
#include "tst_update_check.moc"

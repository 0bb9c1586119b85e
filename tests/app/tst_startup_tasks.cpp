#include "app/AppReporter.h"
#include "app/PermissionManager.h"
#include "app/StartupTasks.h"
#include "app/Telemetry.h"
#include "app/update/UpdateController.h"
#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"
#include "dictation/UpdateInfo.h"
#include "support/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TstStartupTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsLaunches()
    {
        QTemporaryDir dir;
        Preferences p(dir.filePath(QStringLiteral("p.json")));
        QCOMPARE(StartupTasks::countLaunch(p), 1);
        QCOMPARE(StartupTasks::countLaunch(p), 2);
        QCOMPARE(p.value(QStringLiteral("launch_count")).toDouble(), 2.0);
        p.setValue(QStringLiteral("launch_count"), QStringLiteral("41"));
        QCOMPARE(StartupTasks::countLaunch(p), 42);
    }

    // One wait covers both: the tasks of a live owner run once each in their order; those of an owner
    // that is gone never run. Meanwhile the application's own three tasks run over real services.
    void runInOrderOncePerOwner()
    {
        LoopbackHttpServer server;
        server.route("POST", "/api/v1/telemetry/", LoopbackHttpServer::Response::json("{}"));
        qputenv("BRIMVEL_RELEASE_API_URL", server.baseUrl().toUtf8());
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "brimvel");
        qputenv("BRIMVEL_SERVER_URL", server.baseUrl().toUtf8());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
        Preferences& prefs = Preferences::shared();
        prefs.remove(QStringLiteral("launch_count"));
        // Checked an hour ago, with a newer release stored: the engine publishes it without asking.
        prefs.setValue(QStringLiteral("lastActiveVersion"), QStringLiteral("1.0"));
        prefs.setValue(QStringLiteral("lastUpdateCheckAt"), QDateTime::currentDateTimeUtc().addSecs(-3600));
        prefs.setValue(QStringLiteral("cachedUpdateInfo"),
            toJson(UpdateInfo {
                QStringLiteral("v1.1"), QStringLiteral("FOX"), QStringLiteral("https://github.com/x"), QString() }));

        QStringList ran;
        QObject live;
        auto* gone = new QObject;
        StartupTasks::schedule(&live,
            { [&] { ran << QStringLiteral("update"); }, [&] { ran << QStringLiteral("launch"); },
                [&] { ran << QStringLiteral("dashboard"); } });
        StartupTasks::schedule(gone, { [&] { ran << QStringLiteral("gone"); }, {}, {} });
        delete gone;

        Telemetry telemetry(Telemetry::configuredEndpoint());
        AppReporter reporter(AppLogger::shared(), telemetry);
        UpdateController updates;
        AudioCapture engine({ .updates = &updates });
        DashboardStatsStore dashboard;
        PermissionManager permissions;
        ModelStore models(reporter);
        QObject application;
        StartupTasks::schedule(&application,
            StartupTasks::applicationSteps(updates, prefs, permissions, models, reporter, dashboard, engine));
        QVERIFY(!engine.updateInfo());
        // The task of the context that went away never runs: it was due with the first, so by the time the
        // last one has run it would be in the list.
        QTRY_COMPARE_WITH_TIMEOUT(ran.size(), 3, 8000);
        QCOMPARE(
            ran, (QStringList { QStringLiteral("update"), QStringLiteral("launch"), QStringLiteral("dashboard") }));

        QCOMPARE(prefs.integerValue(QStringLiteral("launch_count")), 1);
        QVERIFY(engine.updateInfo());
        QCOMPARE(engine.updateInfo()->version, QStringLiteral("v1.1"));
        QCOMPARE(server.requestCount("/repos/brimvel/brimvel/releases/latest"), 0);

        // The launch event leaves with the new count (analytics is on by default).
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/api/v1/telemetry/") > 0, 5000);
        QJsonObject launch;
        for (const auto& r : server.requests()) {
            for (const QJsonValue& e : QJsonDocument::fromJson(r.body).array())
                if (e.toObject().value(QStringLiteral("event_type")) == QStringLiteral("app_launch"))
                    launch = e.toObject();
        }
        QCOMPARE(launch.value(QStringLiteral("launch_count")).toDouble(), 1.0);
        QCOMPARE(launch.value(QStringLiteral("model_id")).toString(), QStringLiteral("ru_giga"));
        QVERIFY(launch.value(QStringLiteral("mic_granted")).isBool());
        QVERIFY(launch.value(QStringLiteral("accessibility_granted")).isBool());
        // The third task hands the history to the dashboard.
        QTRY_VERIFY(dashboard.computedSignature() != 0);
    }
};

QTEST_GUILESS_MAIN(TstStartupTasks)
#include "tst_startup_tasks.moc"

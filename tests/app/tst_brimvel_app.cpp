#include "app/AppDelegate.h"
#include "app/AppTranslator.h"
#include "app/NativeHotKeyManager.h"
#include "app/ui/AppCommands.h"
#include "app/ui/BrimvelApp.h"
#include "app/ui/MainWindow.h"
#include "common/AppLogger.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/Recorder.h"
#include "common/Preferences.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/FakeKeyboard.h"
#include "support/LoopbackHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// The running application on a real X display: its window, its menus and what it logs at launch.
namespace {

// Counts the paints a widget is given.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TstBrimvelApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Keep the start-up update check away from the outside world.
        qputenv("BRIMVEL_RELEASE_API_URL", "http://127.0.0.1:1");
        qputenv("BRIMVEL_SERVER_URL", "http://127.0.0.1:1");
        // The stand-in speech tools: the hot key refuses to record while the chosen model cannot run.
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_TEST_FIXTURES "/speech"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    }

    void startsWithWindowAndMenus()
    {
        BrimvelApp app;
        app.launch();
        MainWindow* window = app.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(990, 710));
        QCOMPARE(window->minimumSize(), QSize(990, 710));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(window->geometry().center().x() - screen.center().x()) <= 1);
        // A system whose language we have no texts for shows the interface in Russian.
        QCOMPARE(AppTranslator::installedLanguage(), QStringLiteral("ru"));

        const QList<QAction*> menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("Brimvel"));

        // The launch line (a build without a release feed has said so before it).
        const auto launchLine = [] {
            const QList<LogEntry> entries = AppLogger::shared().entries();
            for (auto it = entries.crbegin(); it != entries.crend(); ++it)
                if (it->source == QStringLiteral("App") && it->message == QStringLiteral("Запуск Brimvel"))
                    return std::optional<LogEntry>(*it);
            return std::optional<LogEntry>();
        };
        QTRY_VERIFY(launchLine());
        const LogEntry launch = *launchLine();
        QVERIFY(launch.details && launch.details->startsWith(QStringLiteral("версия 1.0.0, микрофон: ")));
        // The hot key is live: a fresh installation watches the Fn stand-in key.
        QVERIFY(app.delegate()->hotKeyWiring());
        QVERIFY(NativeHotKeyManager::shared().isFnWatched());

        // What a person sees: the window with its first menu open.
        QMenu* first = menus[0]->menu();
        PaintCounter menuPaints;
        first->installEventFilter(&menuPaints);
        window->menuBar()->setActiveAction(menus[0]);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QTRY_VERIFY(menuPaints.count > 0);
        QCoreApplication::processEvents(); // the painted menu reaches the display
        first->removeEventFilter(&menuPaints);
        const QString out = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
        QVERIFY(!out.isEmpty());
        QDir().mkpath(out);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        QVERIFY(shot.save(out + QStringLiteral("/brimvel_app_menu.png")));
        first->close();

        // The Fn stand-in key tapped twice on the display: a dictation starts and stops (toggle mode). The
        // key alone, through XTest: xdotool presses Left Ctrl with it, which makes a shortcut of it.
        AudioCapture& engine = AudioCapture::shared();
        QVERIFY(!engine.isRecording());
        FakeKeyboard keys;
        QVERIFY(keys.isOpen());
        keys.chord({ XK_Control_R });
        QTRY_VERIFY_WITH_TIMEOUT(engine.isRecording(), 5000);
        // The second press comes once sound is being captured, as when a person speaks.
        QTRY_VERIFY_WITH_TIMEOUT(engine.recorder().isCapturing(), 5000);
        keys.chord({ XK_Control_R });
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isRecording(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!engine.isProcessingFile(), 10000);

        // The dashboard's figures follow the engine's history.
        QSignalSpy figures(&DashboardStatsStore::shared(), &DashboardStatsStore::byRangeChanged);
        engine.addNote(QStringLiteral("Заметка"));
        QVERIFY(figures.wait());
        QCOMPARE(
            DashboardStatsStore::shared().byRange().value(StatsRange::All).totalNotes, int(engine.history().size()));

        // "Открыть аудиофайл..." opens the desktop's file dialog; cancelling it imports nothing.
        bool dialogSeen = false;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogSeen = true;
                dialog->reject();
            }
        });
        poll.start();
        QTimer::singleShot(10000, &poll, [&] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        app.commands()->openAudioFileAction()->trigger();
        poll.stop();
        QVERIFY(dialogSeen);
        QVERIFY(!engine.isProcessingFile());

        // Closing hides the window; "Развернуть Бримвел" brings it back.
        window->close();
        QVERIFY(!window->isVisible());
        app.commands()->showMainWindowAction()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // A build with none of the outside addresses set asks no server, from the launch through its start-up
    // tasks (the update check among them) and the window coming back: every request the program makes for
    // an address off this machine goes to a proxy that records it.
    void defaultBuildAsksNoServer()
    {
        for (const char* name : { "BRIMVEL_RELEASE_API_URL", "BRIMVEL_RELEASE_OWNER", "BRIMVEL_RELEASE_REPOSITORY",
                 "BRIMVEL_SERVER_URL", "BRIMVEL_SITE_URL", "BRIMVEL_SUPPORT_URL" })
            qunsetenv(name);
        LoopbackHttpServer trap;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), trap.port()));
        {
            // The trap sees a request for any address off this machine (Qt asks loopback ones directly).
            QNetworkAccessManager probe;
            std::unique_ptr<QNetworkReply> reply(probe.get(QNetworkRequest(QUrl(QStringLiteral("http://192.0.2.1/probe")))));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(trap.requestCount(), 1);
            trap.clearRequests();
        }
        const auto feedOffNotes = [] {
            const QList<LogEntry> entries = AppLogger::shared().entries();
            return std::count_if(entries.begin(), entries.end(), [](const LogEntry& e) {
                return e.message == QStringLiteral("Проверка обновлений выключена: лента выпусков не задана в сборке");
            });
        };
        const auto notesBefore = feedOffNotes();
        const qint64 launches = Preferences::shared().get(PreferenceKeys::launchCount);
        {
            BrimvelApp app;
            app.launch();
            QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
            // The update check runs at 4.5 s, the launch is counted at 5 s.
            QTRY_VERIFY_WITH_TIMEOUT(Preferences::shared().get(PreferenceKeys::launchCount) == launches + 1, 15000);
            app.engine().checkUpdates(true);
            app.mainWindow()->contentView()->state().applicationBecameActive();
            QCOMPARE(trap.requestCount(), 0);
        }
        QCOMPARE(trap.requestCount(), 0);
        // Said once, at start.
        QCOMPARE(feedOffNotes(), notesBefore + 1);
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        qputenv("BRIMVEL_RELEASE_API_URL", "http://127.0.0.1:1");
        qputenv("BRIMVEL_SERVER_URL", "http://127.0.0.1:1");
    }
};

QTEST_MAIN(TstBrimvelApp)
#include "tst_brimvel_app.moc"

// Permission states, the onboarding flag and the hand-off of a refresh to the main thread. Run once
// with fakes and the real probes on a bare machine, and once (BRIMVEL_EXPECT_GRANTED) with an X
// display and a sound server whose default source is a microphone.
#include "app/PermissionManager.h"
#include "common/Preferences.h"

#include <QThreadPool>
#include <QtTest>
#include <atomic>

class TestPermissions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Preferences::shared().remove(QStringLiteral("onboardingCompleted")); }

    void realProbes()
    {
        const bool expected = qEnvironmentVariableIsSet("BRIMVEL_EXPECT_GRANTED");
        PermissionManager m;
        // The launch-time microphone check answers from the thread pool.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m.isMicGranted(), expected);
        QCOMPARE(m.isAccessibilityGranted(), expected);
        // Both answers come back from the probes' thread, announced even when unchanged.
        QSignalSpy accessibility(&m, &PermissionManager::isAccessibilityGrantedChanged);
        QSignalSpy mic(&m, &PermissionManager::isMicGrantedChanged);
        m.requestAccessibilityPermission();
        m.requestMicPermission();
        QTRY_COMPARE(accessibility.size(), 1);
        QTRY_COMPARE(mic.size(), 2); // the refresh and the request
        QCOMPARE(m.isAccessibilityGranted(), expected);
        QCOMPARE(m.isMicGranted(), expected);
    }

    void onboardingAtStart_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("expected");
        QTest::newRow("first start, no microphone") << QVariant() << false << false;
        QTest::newRow("first start, microphone") << QVariant() << true << false;
        QTest::newRow("completed, microphone gone: shown again") << QVariant(true) << false << false;
        QTest::newRow("completed, microphone there") << QVariant(true) << true << true;
    }
    void onboardingAtStart()
    {
        if (qEnvironmentVariableIsSet("BRIMVEL_EXPECT_GRANTED"))
            QSKIP("covered by the run with fakes");
        QFETCH(QVariant, stored);
        QFETCH(bool, mic);
        QFETCH(bool, expected);
        if (stored.isValid())
            Preferences::shared().setValue(QStringLiteral("onboardingCompleted"), stored);
        PermissionManager m({ [mic] { return mic; }, [] { return false; } });
        QSignalSpy granted(&m, &PermissionManager::isMicGrantedChanged);
        QVERIFY(granted.wait());
        QCOMPARE(m.onboardingCompleted(), expected);
        // The reset is stored too, not only published.
        QCOMPARE(Preferences::shared().boolValue(QStringLiteral("onboardingCompleted")), expected);
    }

    void completeAndRefreshArriveOnTheMainThread()
    {
        if (qEnvironmentVariableIsSet("BRIMVEL_EXPECT_GRANTED"))
            QSKIP("covered by the run with fakes");
        std::atomic<bool> ax = false;
        std::atomic<bool> probedOffMain = false;
        QThread* mainThread = QThread::currentThread();
        PermissionManager m({ [] { return true; },
            [&] {
                if (QThread::currentThread() != mainThread)
                    probedOffMain = true;
                return ax.load();
            } });
        QVERIFY(!m.isAccessibilityGranted());
        m.completeOnboarding();
        QVERIFY(!m.onboardingCompleted());
        QTRY_VERIFY(m.onboardingCompleted());
        QVERIFY(Preferences::shared().boolValue(QStringLiteral("onboardingCompleted")));

        ax = true;
        QThread* seenOn = nullptr;
        connect(
            &m, &PermissionManager::isAccessibilityGrantedChanged, this, [&] { seenOn = QThread::currentThread(); });
        m.refreshPermissions();
        QTRY_VERIFY(m.isAccessibilityGranted());
        QVERIFY(probedOffMain);
        QCOMPARE(seenOn, mainThread);
    }

    void refreshAfterTheManagerIsGonePublishesNothing()
    {
        if (qEnvironmentVariableIsSet("BRIMVEL_EXPECT_GRANTED"))
            QSKIP("covered by the run with fakes");
        std::atomic<bool> release = true;
        auto* m = new PermissionManager({ [] { return true; },
            [&] {
                while (!release)
                    QThread::msleep(1);
                return true;
            } });
        release = false;
        m->refreshPermissions();
        delete m;
        release = true;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents(); // the queued publication finds no manager and does nothing
    }
};

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"

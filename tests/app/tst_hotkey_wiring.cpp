#include "app/AppDelegate.h"
#include "app/HotKeyWiring.h"
#include "common/AppLogger.h"

#include <QtTest>

namespace {

// The engine as the wiring sees it: it records the calls, and its start honours the condition the way
// the recording engine does (tested when it begins, and again when it begins after a delay).
struct FakeEngine {
    bool recording = false;
    QStringList calls;
    std::function<bool()> pendingCondition;

    HotKeyWiring::Engine controls()
    {
        return {
            [this] { return recording; },
            [this] {
                calls << QStringLiteral("toggle");
                recording = !recording;
            },
            [this](std::function<bool()> whileHeld) {
                calls << QStringLiteral("start");
                pendingCondition = std::move(whileHeld);
            },
            [this] {
                calls << QStringLiteral("stop");
                recording = false;
            },
            [this] {
                calls << QStringLiteral("cancel");
                recording = false;
            },
        };
    }
    // The engine is ready to begin (a permission answer came, the device opened).
    void begin()
    {
        if (pendingCondition && pendingCondition())
            recording = true;
        pendingCondition = {};
    }
};

} // namespace

class TstHotKeyWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Events: "p" press, "r" release, "c" cancel (a key joined the held trigger), "b" the engine begins a
    // pending start.
    void table_data()
    {
        QTest::addColumn<bool>("pushToTalk");
        QTest::addColumn<bool>("recordingBefore");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("recordingAfter");
        QTest::addColumn<bool>("heldAfter");
        QTest::newRow("toggle: press starts") << false << false << "p" << QStringList { "toggle" } << true << false;
        QTest::newRow("toggle: release never stops") << false << true << "r" << QStringList {} << true << false;
        QTest::newRow("toggle: press, release, press")
            << false << false << "prp" << QStringList { "toggle", "toggle" } << false << false;
        QTest::newRow("ptt: press and hold, release stops")
            << true << false << "pbr" << QStringList { "start", "stop" } << false << false;
        QTest::newRow("ptt: press while recording starts nothing, release stops")
            << true << true << "pr" << QStringList { "stop" } << false << false;
        QTest::newRow("ptt: release before the engine begins")
            << true << false << "prb" << QStringList { "start" } << false << false;
        QTest::newRow("ptt: still held when it begins")
            << true << false << "pb" << QStringList { "start" } << true << true;
        QTest::newRow("ptt: release with nothing recording")
            << true << false << "r" << QStringList {} << false << false;
        QTest::newRow("ptt: a shortcut calls the recording off")
            << true << false << "pbc" << QStringList { "start", "cancel" } << false << false;
        QTest::newRow("ptt: a shortcut before the engine begins")
            << true << false << "pcb" << QStringList { "start" } << false << false;
    }
    void table()
    {
        QFETCH(bool, pushToTalk);
        QFETCH(bool, recordingBefore);
        QFETCH(QString, events);
        FakeEngine engine;
        engine.recording = recordingBefore;
        HotKeyWiring wiring(engine.controls(), [&] { return pushToTalk; });
        for (QChar e : events) {
            if (e == QLatin1Char('p'))
                wiring.pressed();
            else if (e == QLatin1Char('r'))
                wiring.released();
            else if (e == QLatin1Char('c'))
                wiring.cancelled();
            else
                engine.begin();
        }
        QTEST(engine.calls, "calls");
        QTEST(engine.recording, "recordingAfter");
        QTEST(wiring.isHeld(), "heldAfter");
    }

    // The mode is read at every event: a switch between press and release takes effect at once.
    void modeIsReadAtEveryEvent()
    {
        FakeEngine engine;
        bool ptt = false;
        HotKeyWiring wiring(engine.controls(), [&] { return ptt; });
        wiring.pressed();
        ptt = true;
        wiring.released();
        QCOMPARE(engine.calls, (QStringList { "toggle", "stop" }));
    }

    void launchDetails_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("ax");
        QTest::addColumn<QString>("details");
        QTest::newRow("granted") << "1.0.0" << true << false
                                 << "версия 1.0.0, микрофон: true, ввод в другие окна (XTEST): false";
        QTest::newRow("no version") << "" << false << true
                                    << "версия ?, микрофон: false, ввод в другие окна (XTEST): true";
    }
    void launchDetails()
    {
        QFETCH(QString, version);
        QFETCH(bool, mic);
        QFETCH(bool, ax);
        QTEST(AppDelegate::launchDetails(version, mic, ax), "details");
    }
};

QTEST_GUILESS_MAIN(TstHotKeyWiring)
#include "tst_hotkey_wiring.moc"

#include "app/LuxurySoundSynth.h"
#include "app/OverlayPanelHost.h"
#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelPresenter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

// Stands in for the widget panel: records what the manager asked of it.
struct FakePanel : OverlayPanelHost {
    static inline QList<QString>* calls = nullptr;
    static inline QRect lastFrame;
    bool shown = false;
    void orderFront(const QRect& f) override
    {
        shown = true;
        lastFrame = f;
        calls->append(QStringLiteral("front"));
    }
    void setFrame(const QRect& f) override
    {
        lastFrame = f;
        calls->append(QStringLiteral("frame"));
    }
    void orderOut() override
    {
        shown = false;
        calls->append(QStringLiteral("out"));
    }
    bool isShown() const override { return shown; }
};

OverlayPanelState& state()
{
    return OverlayPanelManager::shared().state();
}

} // namespace

class TstOverlayPresenter : public QObject {
    Q_OBJECT
    QList<QString> m_calls;
    bool m_soundOn = true;

private Q_SLOTS:
    void initTestCase()
    {
        FakePanel::calls = &m_calls;
        OverlayPanelManager::shared().setPanelFactory([](OverlayPanelState*) { return new FakePanel; });
        OverlayPanelManager::shared().setSoundGate([this] { return m_soundOn; });
    }
    void init()
    {
        OverlayPresenterReset();
        m_calls.clear();
    }
    void OverlayPresenterReset() { OverlayPanelPresenter::hide(); }

    void showsAtTheBottomCentre()
    {
        OverlayPanelPresenter::showRecording();
        QCOMPARE(state().phase(), OverlayPhase::recording());
        QCOMPARE(m_calls, QList<QString> { QStringLiteral("front") });
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(FakePanel::lastFrame, QRect(screen.center().x() + 1 - 120, screen.bottom() + 1 - 12 - 40, 240, 40));
        // Already shown: moved, not shown again.
        OverlayPanelPresenter::showSuccess();
        QCOMPARE(m_calls.last(), QStringLiteral("frame"));
        OverlayPanelPresenter::hide();
        QCOMPARE(m_calls.last(), QStringLiteral("out"));
        QCOMPARE(state().phase(), OverlayPhase::idle());
        QCOMPARE(state().samples(), QList<float>(18, 0.15f));
    }

    void processingProgress_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("shown");
        QTest::newRow("above 1 is 100%") << 0.2 << 1.7 << 1.0;
        QTest::newRow("below 0 is 0%") << 0.2 << -0.2 << 0.0;
        QTest::newRow("a step under 0.001 is kept back") << 0.5 << 0.5004 << 0.5;
        QTest::newRow("a step of 0.001 is shown") << 0.5 << 0.501 << 0.501;
    }
    void processingProgress()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, shown);
        OverlayPanelPresenter::showProcessing(first);
        OverlayPanelPresenter::showProcessing(second);
        QCOMPARE(state().phase(), OverlayPhase::processing(shown));
    }

    void levelUpdatesOnlyWhileRecording()
    {
        const QList<float> loud(18, 0.9f);
        OverlayPanelPresenter::showWarning(QStringLiteral("Речь не распознана"));
        QSignalSpy samples(&state(), &OverlayPanelState::samplesChanged);
        OverlayPanelPresenter::updateRecording(3, loud);
        QCOMPARE(state().phase(), OverlayPhase::warning(QStringLiteral("Речь не распознана")));
        QCOMPARE(state().elapsedSeconds(), 0);
        QVERIFY(samples.isEmpty());

        OverlayPanelPresenter::showRecording();
        OverlayPanelPresenter::updateRecording(3, loud);
        QCOMPARE(state().elapsedSeconds(), 3);
        QCOMPARE(state().samples(), loud);
        // The same values again notify nobody.
        QSignalSpy again(&state(), &OverlayPanelState::samplesChanged);
        OverlayPanelPresenter::updateRecording(3, loud);
        QVERIFY(again.isEmpty());
    }

    void warningHidesAfterThreeAndAHalfSeconds()
    {
        QSignalSpy sounds(&LuxurySoundSynth::shared(), &LuxurySoundSynth::played);
        OverlayPanelPresenter::showWarning(QStringLiteral("Первое"));
        QCOMPARE(sounds.size(), 1);
        const int first = OverlayPanelManager::shared().hideRemainingMs();
        QVERIFY2(first > 3300 && first <= 3500, qPrintable(QString::number(first)));
        // Some time passes, so that a restarted delay shows.
        QTest::qWait(300);
        // A second warning replaces the text and restarts the delay.
        OverlayPanelPresenter::showWarning(QStringLiteral("Второе"));
        QCOMPARE(state().phase(), OverlayPhase::warning(QStringLiteral("Второе")));
        QVERIFY(OverlayPanelManager::shared().hideRemainingMs() > first - 100);

        // The import queue's short hide at its end does not cut a warning off (cut, it would be 800 ms or less).
        OverlayPanelPresenter::scheduleHide(0.8);
        QVERIFY(OverlayPanelManager::shared().hideRemainingMs() > 1000);
        // A longer one still moves it later (kept, it would be 3500 ms or less).
        OverlayPanelPresenter::scheduleHide(5);
        QVERIFY(OverlayPanelManager::shared().hideRemainingMs() > 3700);

        // A recording that starts meanwhile is not hidden by the warning's timer.
        OverlayPanelPresenter::showRecording();
        QVERIFY(!OverlayPanelManager::shared().isHidePending());

        m_soundOn = false;
        OverlayPanelPresenter::showWarning(QStringLiteral("Тихо"));
        QCOMPARE(sounds.size(), 2);
        m_soundOn = true;
    }

    void scheduledHides()
    {
        OverlayPanelPresenter::showSuccess();
        OverlayPanelPresenter::scheduleHide(-1);
        QCOMPARE(state().phase(), OverlayPhase::success());
        QTRY_COMPARE(state().phase(), OverlayPhase::idle());

        // hide() cancels a pending delayed hide; a later capsule stays.
        OverlayPanelPresenter::showSuccess();
        OverlayPanelPresenter::scheduleHide(0.8);
        OverlayPanelPresenter::hide();
        QVERIFY(!OverlayPanelManager::shared().isHidePending());
        OverlayPanelPresenter::showRecording();
        // Past the cancelled delay: a hide that still fired would show now, and nothing else would tell.
        QTest::qWait(900);
        QCOMPARE(state().phase(), OverlayPhase::recording());
    }

    void callableFromAnyThread()
    {
        QThread* worker = QThread::create([] {
            OverlayPanelPresenter::showProcessing(0.25);
            OverlayPanelPresenter::showProcessing(0.5);
            OverlayPanelPresenter::showWarning(QStringLiteral("Ошибка"));
        });
        worker->start();
        worker->wait();
        delete worker;
        // Queued to the main thread, in call order.
        QCOMPARE(state().phase(), OverlayPhase::idle());
        QTRY_COMPARE(state().phase(), OverlayPhase::warning(QStringLiteral("Ошибка")));
    }
};

QTEST_MAIN(TstOverlayPresenter)
#include "tst_overlay_presenter.moc"

// The capsule appears on the screen that holds the focused window, not always on the primary one. Runs
// on two offscreen screens side by side (Xvfb gives Qt one screen only: its RandR has a single output
// and no monitors can be added), with the focused window's place handed in as the X11 lookup gives it.
#include "app/OverlayPanelHost.h"
#include "app/OverlayPanelManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

struct FramePanel : OverlayPanelHost {
    QRect frame;
    bool shown = false;
    void orderFront(const QRect& f) override
    {
        frame = f;
        shown = true;
    }
    void setFrame(const QRect& f) override { frame = f; }
    void orderOut() override { shown = false; }
    bool isShown() const override { return shown; }
};

using Rects = QList<QRect>;

} // namespace

class TstCapsuleScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenIndexFor_data()
    {
        QTest::addColumn<Rects>("screens");
        QTest::addColumn<std::optional<QRect>>("focused");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("expected");
        const Rects two { { 0, 0, 1920, 1080 }, { 1920, 0, 1280, 1024 } };
        const Rects stacked { { 0, 0, 1920, 1080 }, { 0, 1080, 1920, 1080 } };
        QTest::newRow("on the left") << two << std::optional<QRect>(QRect(100, 100, 800, 600)) << 0 << 0;
        QTest::newRow("on the right, the primary on the left")
            << two << std::optional<QRect>(QRect(2000, 100, 800, 600)) << 0 << 1;
        QTest::newRow("across the edge: the screen with its centre")
            << two << std::optional<QRect>(QRect(1500, 100, 1000, 600)) << 0 << 1;
        QTest::newRow("screens one above the other")
            << stacked << std::optional<QRect>(QRect(10, 1500, 300, 300)) << 0 << 1;
        QTest::newRow("centre off every screen: the one it overlaps most")
            << two << std::optional<QRect>(QRect(1800, 900, 1000, 400)) << 0 << 1;
        QTest::newRow("entirely off screen: the primary")
            << two << std::optional<QRect>(QRect(5000, 5000, 100, 100)) << 1 << 1;
        QTest::newRow("no focused window: the primary") << two << std::optional<QRect>() << 1 << 1;
        QTest::newRow("an empty rectangle counts as none")
            << two << std::optional<QRect>(QRect(2000, 10, 0, 0)) << 0 << 0;
        QTest::newRow("no primary known: the first") << two << std::optional<QRect>() << -1 << 0;
        QTest::newRow("no screens") << Rects {} << std::optional<QRect>(QRect(0, 0, 10, 10)) << 0 << -1;
    }
    void screenIndexFor()
    {
        QFETCH(Rects, screens);
        QFETCH(std::optional<QRect>, focused);
        QFETCH(int, fallback);
        QTEST(OverlayPanelManager::screenIndexFor(screens, focused, fallback), "expected");
    }

    // With real screens: each appearance goes where the focus is; a shown capsule does not jump.
    void appearsOnTheFocusedWindowsScreen()
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen(), screens[0]);
        FramePanel* panel = nullptr;
        OverlayPanelManager manager([&](OverlayPanelState*) { return panel = new FramePanel; });
        std::optional<QRect> focused = QRect(2100, 200, 600, 400); // on the right-hand screen
        manager.setFocusLocator([&] { return focused; });

        manager.present();
        QVERIFY(panel);
        QCOMPARE(panel->frame, OverlayPanelManager::frameOn(screens[1]->availableGeometry()));
        focused = QRect(100, 100, 600, 400);
        manager.present(); // already shown: it stays
        QCOMPARE(panel->frame, OverlayPanelManager::frameOn(screens[1]->availableGeometry()));

        manager.hideOverlay();
        manager.present();
        QCOMPARE(panel->frame, OverlayPanelManager::frameOn(screens[0]->availableGeometry()));
        manager.hideOverlay();
        focused.reset();
        manager.present();
        QCOMPARE(panel->frame, OverlayPanelManager::frameOn(screens[0]->availableGeometry()));
    }
};

QTEST_MAIN(TstCapsuleScreen)
#include "tst_capsule_screen.moc"

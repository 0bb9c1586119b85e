#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/FloatingPanel.h"
#include "interface/kit/UIDropdownPicker.h"
#include "platform/x11/RawButtonMonitor.h"
#include "support/OtherXClient.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Counts the mouse-button releases the application is given.
class ReleaseCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++count;
        return false;
    }
};

} // namespace

// Under a real X server: presses in another X client reach us only as XInput2 raw events.
class TstDropdownX11 : public QObject {
    Q_OBJECT
private:
    QWidget* m_window = nullptr;
    UIDropdownPicker* m_picker = nullptr;
    QProcess m_other;

    static void xdotool(const QStringList& args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0); }

    void open()
    {
        QTRY_VERIFY(!m_picker->isSuppressingOpen());
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        QVERIFY(RawButtonMonitor::shared().isSelected());
    }

    void clickAt(int x, int y, int button)
    {
        xdotool({ QStringLiteral("mousemove"), QString::number(x), QString::number(y) });
        xdotool({ QStringLiteral("click"), QString::number(button) });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(RawButtonMonitor::shared().isAvailable());
        // Another X client, far from our window.
        QVERIFY(startOtherXClient(m_other, QStringLiteral("300x120+1200+700")));

        m_window = new QWidget;
        auto* layout = new QHBoxLayout(m_window);
        m_picker = new UIDropdownPicker;
        m_picker->setOptions({ { QStringLiteral("Один"), {}, 1 }, { QStringLiteral("Два"), {}, 2 } });
        m_picker->setSelection(1);
        layout->addWidget(m_picker, 0, Qt::AlignTop | Qt::AlignLeft);
        m_window->setGeometry(100, 100, 500, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        m_other.kill();
        m_other.waitForFinished();
    }

    void noCompositorMeansAMask()
    {
        open();
        FloatingPanel* panel = DropdownPresenter::shared().panel();
        QVERIFY(!FloatingPanel::canBeTranslucent());
        QVERIFY(!panel->mask().isEmpty());
        QVERIFY(!panel->mask().contains(QPoint(0, 0))); // the rounded corner is cut away
        DropdownPresenter::shared().close();
        QVERIFY(!RawButtonMonitor::shared().isSelected());
    }

    void pressesInAnotherClient()
    {
        open();
        // Middle button and wheel there leave the list open (the list hears of each press before the
        // spy, which was connected after it).
        QSignalSpy presses(&RawButtonMonitor::shared(), &RawButtonMonitor::buttonPressed);
        clickAt(1350, 760, 2);
        clickAt(1350, 760, 4);
        QTRY_COMPARE(presses.size(), 2);
        QVERIFY(m_picker->isOpen());
        // Left closes it.
        clickAt(1350, 760, 1);
        QTRY_VERIFY(!m_picker->isOpen());
        QVERIFY(!RawButtonMonitor::shared().isSelected());
        // Right closes it too.
        open();
        clickAt(1350, 760, 3);
        QTRY_VERIFY(!m_picker->isOpen());
    }

    void realClickOnTheOpenTriggerClosesIt()
    {
        open();
        // The raw event of this press must not close a list the release would open: the press closes
        // it, the release is swallowed, and it stays closed.
        const QPoint centre = m_picker->mapToGlobal(m_picker->rect().center());
        ReleaseCounter releases;
        qApp->installEventFilter(&releases);
        clickAt(centre.x(), centre.y(), 1);
        QTRY_VERIFY(!m_picker->isOpen());
        QTRY_VERIFY(releases.count > 0);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&releases);
        QVERIFY(!m_picker->isOpen());
        QVERIFY(!DropdownPresenter::shared().isOpen());
    }

    void realClickOnARowPicks()
    {
        open();
        FloatingPanel* panel = DropdownPresenter::shared().panel();
        QTRY_VERIFY(panel->isVisible());
        // The second row: 6 px inset, 30 px rows.
        const QPoint row = panel->mapToGlobal(QPoint(panel->width() / 2, 6 + 30 + 15));
        clickAt(row.x(), row.y(), 1);
        QTRY_COMPARE(m_picker->selection(), QVariant(2));
        QVERIFY(!m_picker->isOpen());
    }
};

QTEST_MAIN(TstDropdownX11)
#include "tst_dropdown_x11.moc"

/*
 * Drives the dropdown controls with simulated clicks and keys, and checks the trigger, the panel
 * of the shared presenter and the list inside it. Each test starts with a new window holding two
 * pickers and a focused Recorder. The presenter outlives the tests, so cleanup closes it before
 * deleting the window; an open list would otherwise carry over. After its list closes, a trigger
 * ignores clicks for a short while, so a test that wants the same picker to open again must call
 * waitSuppressEnd first.
 */
#include "interface/kit/DropdownList.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/DropdownRowView.h"
#include "interface/kit/FloatingPanel.h"
#include "interface/kit/UIDropdownMenu.h"
#include "interface/kit/UIDropdownPicker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <optional>

// Lets the triggerWidth column of wholeTexts_data carry an optional through QVariant. The macro
// has to stand at global scope.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Records what reaches it, to show the panel swallows nothing.
class Recorder : public QWidget {
public:
    QList<int> keys;
    int presses = 0;

protected:
    // The base handler would ignore the key and pass it on to the parent; without that call the
    // event stays accepted and ends here.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Gives null when no panel is up or the panel holds no list. Each opening has its own list, so
// fetch the pointer again after reopening.
DropdownList* openList()
{
    auto* panel = DropdownPresenter::shared().panel();
    return panel ? panel->findChild<DropdownList*>() : nullptr;
}

} // namespace

class TstDropdown : public QObject {
    Q_OBJECT
private:
    // Parent of the two pickers and the recorder through its layout, so deleting it frees them
    // too. Their pointers are stale until the next init().
    QWidget* m_window = nullptr;
    UIDropdownPicker* m_picker = nullptr;
    UIDropdownPicker* m_other = nullptr;
    Recorder* m_recorder = nullptr;

    // Polls while the event loop runs, so timers can fire. On a timeout the macro returns only
    // from this helper: the failure is recorded, but the calling test goes on.
    void waitSuppressEnd(UIDropdownPicker* picker) { QTRY_VERIFY(!picker->isSuppressingOpen()); }

private Q_SLOTS:
    void init()
    {
        m_window = new QWidget;
        m_window->resize(600, 400);
        m_window->move(50, 50);
        auto* layout = new QHBoxLayout(m_window);
        m_picker = new UIDropdownPicker;
        m_picker->setOptions({ { QStringLiteral("Переключение"), QStringLiteral("mic.fill"), QStringLiteral("toggle") },
            { QStringLiteral("Удержание"), {}, QStringLiteral("pushToTalk") } });
        // Selects by value; "toggle" is the first option, which is why tests expect row 0 to be
        // checked.
        m_picker->setSelection(QStringLiteral("toggle"));
        m_other = new UIDropdownPicker;
        m_other->setOptions({ { QStringLiteral("Русский"), {}, QStringLiteral("ru") },
            { QStringLiteral("English"), {}, QStringLiteral("en") } });
        m_other->setSelection(QStringLiteral("ru"));
        m_recorder = new Recorder;
        m_recorder->setFocusPolicy(Qt::StrongFocus);
        m_recorder->setMinimumSize(100, 100);
        layout->addWidget(m_picker, 0, Qt::AlignTop);
        layout->addWidget(m_other, 0, Qt::AlignTop);
        layout->addWidget(m_recorder);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // QApplication::focusWidget() gives null while no window of the application is active, so
        // the focus check in openAndPick depends on this activation.
        m_window->activateWindow();
        m_recorder->setFocus();
    }

    void cleanup()
    {
        // Closed first, while the trigger still exists, so the presenter is not left with an open
        // list for a deleted picker.
        DropdownPresenter::shared().close();
        delete m_window;
        m_window = nullptr;
    }

    // Follows one full cycle: open, pick the second row, have an early click ignored, wait for the
    // panel to go away, open again. The checks straight after the pick must not be preceded by a
    // wait, or the ignoring period could run out.
    void openAndPick()
    {
        // Connected before the first click, so the count covers the whole pick and proves that it
        // is signalled exactly once.
        QSignalSpy picked(m_picker, &UIDropdownPicker::picked);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        FloatingPanel* panel = DropdownPresenter::shared().panel();
        QVERIFY(panel && panel->isVisible() && panel->isPresented());
        // This flag tells the window system not to give the panel the keyboard focus when it
        // appears.
        QVERIFY(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QCOMPARE(panel->windowType(), Qt::Tool);
        // The keyboard stays where it was.
        QCOMPARE(QApplication::focusWidget(), m_recorder);

        // 4 below the trigger, at its left edge.
        const QPoint triggerBottomLeft = m_picker->mapToGlobal(QPoint(0, m_picker->height()));
        QCOMPARE(panel->pos(), QPoint(triggerBottomLeft.x(), triggerBottomLeft.y() + 4));

        DropdownList* list = openList();
        QVERIFY(list);
        QCOMPARE(list->rowViews().size(), 2);
        QVERIFY(list->rowViews()[0]->row().isSelected);
        QVERIFY(!list->rowViews()[1]->row().isSelected);
        QCOMPARE(list->rowViews()[0]->height(), 30);

        QTest::mouseClick(list->rowViews()[1], Qt::LeftButton);
        QCOMPARE(m_picker->selection(), QVariant(QStringLiteral("pushToTalk")));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(m_picker->selectedText(), QStringLiteral("Удержание"));
        QVERIFY(!m_picker->isOpen());
        QVERIFY(!DropdownPresenter::shared().isOpen());
        // The panel object is still alive at this point because it is fading out; only its
        // presented state has ended.
        QVERIFY(!panel->isPresented());
        // A click on the trigger right after a pick (within a fraction of a second, so before anything
        // else waits) is swallowed; later it opens again.
        QVERIFY(m_picker->isSuppressingOpen());
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(!m_picker->isOpen());
        // The picked list fades out, then goes away.
        QPointer<FloatingPanel> closing(panel);
        // The QPointer turns null when the panel is destroyed. From here on the raw `panel`
        // pointer must not be used.
        QTRY_VERIFY(!closing);
        waitSuppressEnd(m_picker);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
    }

    // A press outside the list has two effects, and both are checked: the list closes, and the
    // widget under the pointer still gets the press.
    void outsideClickClosesAndStillArrives()
    {
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        QTest::mouseClick(m_recorder, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!m_picker->isOpen());
        // Exactly one press: the click is neither swallowed nor delivered twice.
        QCOMPARE(m_recorder->presses, 1);
        // A middle-button press in our own window closes it too.
        waitSuppressEnd(m_picker);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        QTest::mouseClick(m_recorder, Qt::MiddleButton, {}, QPoint(20, 20));
        QVERIFY(!m_picker->isOpen());
    }

    void clickInsideTheListKeepsItOpen()
    {
        QTest::mouseClick(m_picker, Qt::LeftButton);
        DropdownList* list = openList();
        QVERIFY(list);
        // y = 2 lies in the 6 px of padding above the first row, so no row is picked. Press and
        // release are sent apart so that the check runs while the button is down.
        QTest::mousePress(list, Qt::LeftButton, {}, QPoint(5, 2));
        QVERIFY(m_picker->isOpen());
        QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(5, 2));
    }

    void escapeClosesAndStillArrives()
    {
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        // Other keys are not the list's business.
        QTest::keyClick(m_recorder, Qt::Key_Down);
        QTest::keyClick(m_recorder, Qt::Key_A);
        QVERIFY(m_picker->isOpen());
        // The key goes to the recorder, where the focus is, and not to the panel, so the list has
        // to notice it on its way there.
        QTest::keyClick(m_recorder, Qt::Key_Escape);
        QVERIFY(!m_picker->isOpen());
        // The exact sequence shows that Escape, though it closed the list, was passed on like the
        // other two keys.
        QCOMPARE(m_recorder->keys, (QList<int> { Qt::Key_Down, Qt::Key_A, Qt::Key_Escape }));
    }

    void triggerClickWhileOpenCloses()
    {
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        // The press (outside the panel) closes it; the click on release is swallowed.
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(!m_picker->isOpen());
        QVERIFY(!DropdownPresenter::shared().isOpen());
        // Held longer than the swallow time: closes on the press, opens again on the release.
        waitSuppressEnd(m_picker);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        QTest::mousePress(m_picker, Qt::LeftButton);
        QVERIFY(!m_picker->isOpen());
        waitSuppressEnd(m_picker);
        QTest::mouseRelease(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
    }

    void secondDropdownReplacesTheFirst()
    {
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(m_picker->isOpen());
        // No wait is needed here: the ignoring period belongs to the picker whose list closed, so
        // the other one opens with the same click.
        QTest::mouseClick(m_other, Qt::LeftButton);
        QVERIFY(!m_picker->isOpen());
        QVERIFY(m_other->isOpen());
        QCOMPARE(openList()->rowViews()[0]->row().text, QStringLiteral("Русский"));
        // Presenting from code also closes the open list and runs its close action once.
        int closed = 0;
        // The list can be empty because only the close action matters. The action captures
        // `closed` by reference, so it has to run before this test returns.
        DropdownPresenter::shared().present(m_picker, new DropdownList(100, {}), 100, [&] { ++closed; });
        QVERIFY(!m_other->isOpen());
        DropdownPresenter::shared().close();
        // The second call finds nothing open and must not run the action again.
        DropdownPresenter::shared().close();
        QCOMPARE(closed, 1);
    }

    void pickerEdgeCases()
    {
        // Equal values: the first option's text, both rows checked.
        m_picker->setOptions({ { QStringLiteral("Первый"), {}, 1 }, { QStringLiteral("Второй"), {}, 1 } });
        // Options are matched by value, so with two equal values both match: the text comes from
        // the first, and both rows get the checkmark.
        m_picker->setSelection(1);
        QCOMPARE(m_picker->selectedText(), QStringLiteral("Первый"));
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QVERIFY(openList()->rowViews()[0]->row().isSelected && openList()->rowViews()[1]->row().isSelected);
        // Only closes the list; nothing is opened afterwards, so this test needs no wait.
        DropdownPresenter::shared().close();
        // A selection that matches nothing: empty text, no checkmark.
        m_picker->setSelection(5);
        QCOMPARE(m_picker->selectedText(), QString());
        // No options: a disabled trigger.
        m_picker->setOptions({});
        QVERIFY(!m_picker->isEnabled());
    }

    void widths()
    {
        m_picker->setTriggerWidth(200);
        // With a width set, the hint is that width and not the text's, as long as the text fits.
        QCOMPARE(m_picker->sizeHint().width(), 200);
        m_picker->setTriggerWidth(std::nullopt);
        const QFontMetricsF fm(m_picker->font());
        // Text rounded up to whole pixels, then inset 12, gap 6, chevron 8 and inset 12. A text of
        // 95.3 px gives 96 + 38 = 134.
        QCOMPARE(m_picker->sizeHint().width(),
            int(std::ceil(fm.horizontalAdvance(QStringLiteral("Переключение")))) + 12 + 6 + 8 + 12);

        m_picker->setOptions({ { QStringLiteral("Да"), {}, 1 }, { QStringLiteral("Нет"), {}, 0 } });
        m_picker->setSelection(1);
        m_picker->setTriggerWidth(90);
        // The layout applies the new width only when the event loop runs, so it is polled. The
        // list's width below depends on it.
        QTRY_COMPARE(m_picker->width(), 90);
        m_picker->setMinWidth(120);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        // The list takes the larger of the trigger's width and the minimum: 90 against 120 gives
        // 120.
        QCOMPARE(openList()->width(), 120);
        // The panel stays at 160 although its list is narrower, which leaves (160 - 120) / 2 = 20
        // px at each side.
        QCOMPARE(DropdownPresenter::shared().panel()->width(), 160);
        QCOMPARE(openList()->x(), 20); // centred in the wider panel
        DropdownPresenter::shared().close();
        waitSuppressEnd(m_picker);
        m_picker->setMinWidth(220);
        QTest::mouseClick(m_picker, Qt::LeftButton);
        QCOMPARE(openList()->width(), 220);
        // A list wider than 160 sets the panel's width, and no side space remains.
        QCOMPARE(DropdownPresenter::shared().panel()->width(), 220);
    }

    // The trigger and the list show their texts whole, however the font's fractional widths round.
    void wholeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("triggerWidth");
        // The empty optional means no fixed width, so the trigger takes the size of its text.
        for (const char* text : { "Символы", "Скорость", "Minutes" })
            QTest::newRow(text) << QString::fromUtf8(text) << std::optional<int>();
        // Wider than the trigger's fixed width: the trigger grows.
        QTest::newRow("longer than 160") << QStringLiteral("Удерживать для записи") << std::optional<int>(160);
        QTest::newRow("longer than 200") << QStringLiteral("Английский (Whisper Medium)") << std::optional<int>(200);
    }
    // Tests for a whole text by eliding it to the room it has: elidedText() returns the string
    // unchanged only if it fits. The trigger is checked first, then each row of the list,
    // including a long one that is not selected.
    void wholeTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, triggerWidth);
        const QString longRow = QStringLiteral("Встроенный вместо Bluetooth, но с длинным названием");
        m_picker->setOptions({ { text, {}, 1 }, { longRow, {}, 2 } });
        m_picker->setSelection(1);
        m_picker->setTriggerWidth(triggerWidth);
        m_picker->setMinWidth(180);
        // The layout has to settle first, because the room computed below is taken from the actual
        // width.
        QTRY_COMPARE(m_picker->width(), m_picker->sizeHint().width());
        // At least, not equal: the two long rows of data exist to make the trigger grow past its
        // set width.
        if (triggerWidth)
            QVERIFY(m_picker->width() >= *triggerWidth);
        // The text's room: the trigger less its insets, the chevron and the space before it.
        const QFontMetricsF fm(m_picker->font());
        const int room = m_picker->width() - 12 - 8 - 6 - 12;
        QCOMPARE(fm.elidedText(text, Qt::ElideRight, room), text);

        QTest::mouseClick(m_picker, Qt::LeftButton);
        DropdownList* list = openList();
        QVERIFY(list);
        // The rows are measured with the picker's font metrics, which assumes that both use the
        // same font. A selected row 180 wide has 180 - 28 - 11 = 141 px for its text, an
        // unselected one 152.
        for (DropdownRowView* row : list->rowViews()) {
            // The row's text room: insets, the space after the text, the checkmark of a selected row.
            const int textRoom = row->width() - 12 - 12 - 4 - (row->row().isSelected ? 11 : 0);
            QCOMPARE(fm.elidedText(row->row().text, Qt::ElideRight, textRoom), row->row().text);
        }
        QVERIFY(list->width() >= 180);
    }

    // The expected points follow from a 1000 by 700 frame and a gap of 4 between the trigger and
    // the panel.
    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QPoint>("expected");
        const QRect frame(0, 0, 1000, 700);
        Q_UNUSED(frame);
        // Below the anchor: 100 + 30 + 4 = 134, and the panel's end at 334 is still inside the
        // frame.
        QTest::newRow("below") << QRect(100, 100, 120, 30) << QSize(160, 200) << QPoint(100, 134);
        // Below it would end at 634 + 200 = 834, past 700, so it goes above: 600 - 4 - 200 = 396.
        QTest::newRow("above when no room") << QRect(100, 600, 120, 30) << QSize(160, 200) << QPoint(100, 396);
        // It fits neither below (134 + 690 = 824) nor above. Above wins, and the top is not
        // clamped: 100 - 4 - 690 = -594.
        QTest::newRow("above even past the top") << QRect(100, 100, 120, 30) << QSize(160, 690) << QPoint(100, -594);
        QTest::newRow("shifted left at the right edge")
            << QRect(950, 100, 40, 30) << QSize(160, 100) << QPoint(840, 134);
        // Aligning the right edges would give 1000 - 1200 = -200, so the left edge is held at 0
        // and the panel runs out at the right.
        QTest::newRow("never left of the frame") << QRect(950, 100, 40, 30) << QSize(1200, 100) << QPoint(0, 134);
    }
    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, panel);
        QFETCH(QPoint, expected);
        // placement() gets the frame as an argument, so the result does not depend on the screen
        // the test runs on.
        QCOMPARE(DropdownPresenter::placement(anchor, panel, QRect(0, 0, 1000, 700)), expected);
    }

    // The list is gone before a pick's handler runs: a handler that opens a modal dialog (the export's
    // save dialog) never has the list drawn over it.
    void menuClosesBeforeItsHandlerRuns()
    {
        auto* label = new QLabel(QStringLiteral("Экспорт"));
        auto* menu = new UIDropdownMenu(label, m_window);
        // The menu is not in the window's layout and is created after the window was shown, so it
        // has to be placed, sized and shown by hand.
        menu->move(300, 200);
        menu->resize(menu->sizeHint());
        menu->show();
        // Starts as true so that the test also fails if the handler never runs.
        bool shownDuringHandler = true;
        // Guarded, because the handler reads it at a time when the panel may already be destroyed.
        QPointer<QWidget> panel;
        int runs = 0;
        menu->setItems({ UIDropdownItem::action(QStringLiteral("Текст"), QStringLiteral("doc.text"),
                             [&] {
                                 ++runs;
                                 shownDuringHandler
                                     = DropdownPresenter::shared().isOpen() || (panel && panel->isVisible());
                             }),
            UIDropdownItem::divider(), UIDropdownItem::action(QStringLiteral("Субтитры"), {}, [] {}) });
        menu->setMinWidth(180);
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(menu->isOpen());
        DropdownList* list = openList();
        // Three items but two row views: the divider has none.
        QCOMPARE(list->rowViews().size(), 2);
        // Padding 6, row 30, divider 9, row 30, padding 6, which is 81 in total.
        QCOMPARE(list->height(), 6 + 30 + 9 + 30 + 6);
        QCOMPARE(list->width(), 180);
        // Must be set before the click, because the handler captured it by reference and looks at
        // it while the click is being processed.
        panel = list->window();
        QTest::mouseClick(list->rowViews()[0], Qt::LeftButton);
        // Checked without a wait, so the handler has to run within the click itself.
        QCOMPARE(runs, 1);
        QVERIFY(!shownDuringHandler);
        QVERIFY(!menu->isOpen());
    }
};

// The Q_OBJECT class is defined in this source and not in a header, so moc's output for it has to
// be included after the class.
QTEST_MAIN(TstDropdown)
#include "tst_dropdown.moc"

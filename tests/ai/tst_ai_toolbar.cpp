/*
 * Drives the selection toolbar through its shared presenter on widgets in one process: the size it
 * takes from its list, the position computed from an anchor, the rows it shows, and what closes
 * it. present() hooks up callbacks that write to m_events, so the tests can compare which of pick
 * and close came, and in what order. The presenter is shared by the whole process, so cleanup()
 * closes the toolbar and waits until the fading panel is gone before the next test begins. Keys,
 * clicks and hover events are sent directly to the widgets.
 */
#include "../interface/Screenshot.h"
#include "ai/AIPromptDefaults.h"
#include "ai/ui/AISelectionToolbarContent.h"
#include "ai/ui/AISelectionToolbarPresenter.h"
#include "ai/ui/AISelectionToolbarRow.h"
#include "app/AppTranslator.h"
#include "common/Appearance.h"
#include "interface/kit/FloatingPanel.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// The selection toolbar's content, size, placement and life cycle, offscreen. The same under a real X
// server and window manager: tst_ai_toolbar_x11.
class TstAIToolbar : public QObject {
    Q_OBJECT

    QWidget* m_window = nullptr;
    // Holds what the callbacks reported, in order, as "pick <tag> <id>" or "close <tag>".
    // cleanup() may add a close, which the next init() clears.
    QList<QString> m_events;

    static AISelectionToolbarPresenter& presenter() { return AISelectionToolbarPresenter::shared(); }

    // The tag is copied into both callbacks, so that when one toolbar replaces another the log
    // tells which of the two was closed.
    void present(const QList<AIPromptTemplate>& templates, const QString& tag = QStringLiteral("1"))
    {
        presenter().present(
            QRect(500, 500, 80, 18), templates,
            [this, tag](const AIPromptTemplate& t) { m_events << QStringLiteral("pick %1 %2").arg(tag, t.id); },
            [this, tag] { m_events << QStringLiteral("close %1").arg(tag); });
    }

    // Searches the application's top-level widgets, because presenter().panel() is already null
    // while a closed panel is still fading out.
    static bool panelWindowExists()
    {
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(
            windows.cbegin(), windows.cend(), [](QWidget* w) { return qobject_cast<FloatingPanel*>(w); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        // An ordinary window of the same application. It receives the keys and clicks that must
        // close the toolbar from outside.
        m_window = new QWidget;
        m_window->setGeometry(100, 100, 400, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanupTestCase() { delete m_window; }
    void init()
    {
        // Gives each test the light scheme, whatever an earlier one, such as a dark screenshot,
        // left behind.
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_events.clear();
    }
    void cleanup()
    {
        presenter().close();
        // Closed panels are gone once their fade-out ends.
        QTRY_VERIFY(!panelWindowExists());
    }

    // Qt's coordinates: y grows downwards, so "above" is the smaller y.
    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("origin");
        const QSize panel(260, 200);
        // Free area: x 0..1000, y 40..840.
        QTest::newRow("above, centred") << QRect(400, 500, 100, 20) << panel << QPoint(320, 294);
        // Above would need y = 60 - 6 - 200 = -146, which is outside the area. Below is 60 + 20 +
        // 6 = 86, with the same gap of 6.
        QTest::newRow("near the top: below") << QRect(400, 60, 100, 20) << panel << QPoint(320, 86);
        // Above gives -106 and below would end at 806 + 200 = 1006, past 840. Neither fits, so the
        // panel starts at the top of the area, over the anchor.
        QTest::newRow("too tall for either: top of the area") << QRect(400, 100, 100, 700) << panel << QPoint(320, 40);
        // Held to the bottom, 840 - 900 = -60: the lower edge stays visible and the top runs out
        // of the area.
        QTest::newRow("taller than the area: on its bottom")
            << QRect(400, 100, 100, 700) << QSize(260, 900) << QPoint(320, -60);
        // Centring would give 20 - 130 = -110, which is held at 0.
        QTest::newRow("left edge") << QRect(0, 500, 40, 20) << panel << QPoint(0, 294);
        // Centring would give 990 - 130 = 860; the last x that fits is 1000 - 260 = 740.
        QTest::newRow("right edge") << QRect(980, 500, 20, 20) << panel << QPoint(740, 294);
        // Both edges cannot be kept with a width of 1200. The right limit is applied last, which
        // gives 1000 - 1200 = -200.
        QTest::newRow("wider than the area: right edge wins")
            << QRect(400, 500, 10, 20) << QSize(1200, 200) << QPoint(-200, 294);
    }
    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QPoint, origin);
        QCOMPARE(AISelectionToolbarPresenter::placement(anchor, size, QRect(0, 40, 1000, 800)), origin);
    }

    void sizeFollowsTheList()
    {
        // Empty: the header alone, held at the least height.
        present({});
        QCOMPARE(presenter().panel()->size(), QSize(260, 140));
        QVERIFY(presenter().content()->rows().isEmpty());
        // Nine built-ins: all rows laid out.
        present(AIPromptDefaults::defaults());
        // The panel takes the height its content asks for, held between 140 and 360. The scroll
        // bar check below also requires that the nine rows fit within 360.
        const int fitting = presenter().content()->fittingHeight();
        QCOMPARE(presenter().panel()->size(), QSize(260, std::clamp(fitting, 140, 360)));
        // Every row fits: nothing to scroll.
        QScrollArea* scroll = presenter().content()->scrollArea();
        // The viewport has no height until the layout has run, and the scroll bar's range means
        // nothing before that.
        QTRY_VERIFY(scroll->viewport()->height() > 0);
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(scroll->viewport()->width(), 260);
        // Many: held at the most, the rows scroll.
        QList<AIPromptTemplate> many;
        // 30 rows of 30 pixels need 900, well over 360. The nine built-ins repeat, so the list
        // holds equal ids and still gets all its rows.
        for (int i = 0; i < 30; ++i)
            many << AIPromptDefaults::defaults().at(i % 9);
        present(many);
        QCOMPARE(presenter().panel()->size(), QSize(260, 360));
        QTRY_VERIFY(presenter().content()->scrollArea()->verticalScrollBar()->maximum() > 0);
        // The limits taken alone: a width of 100 rises to 220 and 400 falls to 320, while a height
        // of 1000 falls to 360 and 10 rises to 140.
        QCOMPARE(AISelectionToolbarPresenter::panelSize(100, 1000), QSize(220, 360));
        QCOMPARE(AISelectionToolbarPresenter::panelSize(400, 10), QSize(320, 140));
    }

    void rowsShowTheTemplates()
    {
        AIPromptTemplate custom = AIPromptDefaults::defaults().at(1);
        custom.id = QStringLiteral("X");
        // The tags must come back from the row as plain characters, since a custom title is the
        // user's own text.
        custom.title = QStringLiteral("Моя <b>команда</b>");
        custom.isCustom = true;
        present({ AIPromptDefaults::defaults().first(), custom });
        const auto rows = presenter().content()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->text(), QStringLiteral("Улучшить стиль"));
        QCOMPARE(rows.at(1)->text(), QStringLiteral("Моя <b>команда</b>"));
        QCOMPARE(rows.at(0)->height(), 30);
        QCOMPARE(presenter().content()->badge()->toolTip(), QStringLiteral("Только выделенный фрагмент"));
        // English titles for the built-ins.
        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        // The toolbar is presented again after the language change, so its rows are built with the
        // new titles.
        present({ AIPromptDefaults::defaults().first() });
        QCOMPARE(presenter().content()->rows().first()->text(), QStringLiteral("Improve style"));
        // init() does not reinstall a language, so Russian has to be put back for the tests that
        // follow.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    void lifeCycle()
    {
        // Nothing shown: close and reposition do nothing.
        presenter().close();
        presenter().reposition(QRect(1, 1, 1, 1));
        QVERIFY(m_events.isEmpty());
        QVERIFY(!presenter().panel());

        present(AIPromptDefaults::defaults(), QStringLiteral("A"));
        FloatingPanel* first = presenter().panel();
        QVERIFY(first && first->isPresented());
        // A second toolbar closes the first one first.
        present(AIPromptDefaults::defaults(), QStringLiteral("B"));
        QCOMPARE(m_events, QStringList { QStringLiteral("close A") });
        // The second toolbar gets a panel of its own; the first one is only fading out at this
        // point.
        QVERIFY(presenter().panel() != first);

        // A pick: the template first, then the close, once.
        presenter().content()->rows().at(2)->click();
        // The click is handled synchronously: both callbacks have run and the panel is already
        // null, without any waiting.
        QCOMPARE(m_events,
            (QStringList {
                QStringLiteral("close A"), QStringLiteral("pick B businessTone"), QStringLiteral("close B") }));
        QVERIFY(!presenter().panel());
        // The toolbar has been closed by the pick, so closing again must not report "close B" a
        // second time.
        presenter().close();
        QCOMPARE(m_events.size(), 3);
    }

    void repositionMovesWithoutRebuilding()
    {
        present(AIPromptDefaults::defaults());
        FloatingPanel* panel = presenter().panel();
        auto* content = presenter().content();
        const QRect anchor(700, 600, 50, 18);
        presenter().reposition(anchor);
        // The expected place comes from the presenter's own computation for the real screen, so
        // the test does not depend on the screen's size.
        QTRY_COMPARE(panel->pos(), AISelectionToolbarPresenter::computeOrigin(anchor, panel->size()));
        // The same content object means that the rows were kept; a rebuild would bring a new
        // pointer.
        QCOMPARE(presenter().content(), content);
        QVERIFY(m_events.isEmpty());
    }

    void closesOnEscapeAndClicksOutside()
    {
        present(AIPromptDefaults::defaults());
        // Other keys and a click in the header leave it.
        QTest::keyClick(m_window, Qt::Key_A);
        QTest::mouseClick(presenter().content()->header(), Qt::LeftButton);
        QVERIFY(presenter().panel());
        // The key goes to the other window and not to the panel, so the toolbar has to notice
        // Escape wherever in the application it is typed.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!presenter().panel());
        QCOMPARE(m_events, QStringList { QStringLiteral("close 1") });

        present(AIPromptDefaults::defaults(), QStringLiteral("2"));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!presenter().panel());
        QCOMPARE(m_events.last(), QStringLiteral("close 2"));
    }

    void hoverShowsTheChevron()
    {
        present(AIPromptDefaults::defaults());
        AISelectionToolbarRow* row = presenter().content()->rows().first();
        QVERIFY(!row->isHovered());
        // The three points are the local, scene and global positions. The event is sent by hand,
        // so the result does not depend on where a real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row, &enter);
        QVERIFY(row->isHovered());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QVERIFY(!row->isHovered());
    }

    void screenshots_data() { Screenshot::addLooks(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The look is applied before present(), so the toolbar is built in that language and
        // scheme.
        const QString suffix = Screenshot::applyLook(language, dark);
        present(AIPromptDefaults::defaults());
        AISelectionToolbarRow* row = presenter().content()->rows().at(1);
        // Puts the second row in its hovered state, so that the picture shows it as well.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row, &enter);
        QVERIFY(!Screenshot::save(presenter().panel(), QStringLiteral("ai_toolbar_") + suffix).isEmpty());
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
};

QTEST_MAIN(TstAIToolbar)
#include "tst_ai_toolbar.moc"

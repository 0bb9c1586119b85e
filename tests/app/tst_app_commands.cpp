/*
 * Tests the commands behind the menu bar and the tray menu against an AudioCapture and a bare
 * QMainWindow, both made anew for each test. A command is followed from its QAction to its effect:
 * a signal of the shared AppEvents, applicationActivated, the clipboard text or the visibility of
 * the window. Menus are compared as lists of text, which pins captions, order, separators and
 * shortcuts at once.
 */
#include "app/ui/AppCommands.h"
#include "common/AppEvents.h"
#include "dictation/AudioCapture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Turns a menu into a list that can be compared: a separator becomes a dash, an action its
// caption, followed by its shortcut in brackets if it has one, as in "Завершить [Ctrl+Q]".
// PortableText keeps the key names the same in every locale.
QStringList describe(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("—");
        else if (a->shortcut().isEmpty())
            out << a->text();
        else
            out << a->text() + QStringLiteral(" [") + a->shortcut().toString(QKeySequence::PortableText)
                    + QLatin1Char(']');
    }
    return out;
}

} // namespace

class TstAppCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<QMainWindow> m_window;

private Q_SLOTS:
    void init()
    {
        m_engine = std::make_unique<AudioCapture>();
        // Notes from an earlier test may still be in the history, while copyLastNote() expects the
        // copy action to start disabled.
        m_engine->clearAllHistory();
        m_commands = std::make_unique<AppCommands>(*m_engine);
        m_window = std::make_unique<QMainWindow>();
        m_commands->setMainWindow(m_window.get());
    }
    void cleanup()
    {
        // The commands go first, since they were given the engine by reference and the window by
        // pointer. The history is flushed while the engine still exists.
        m_commands.reset();
        m_window.reset();
        m_engine->flushHistory();
        m_engine.reset();
    }

    void menus()
    {
        QMenuBar bar;
        m_commands->populateMenuBar(&bar);
        const QList<QAction*> tops = bar.actions();
        QCOMPARE(tops.size(), 3);
        QCOMPARE(describe(tops[0]->menu()),
            (QStringList { "О программе", "—", "Скопировать последнюю запись", "Транскрибировать аудиофайл...",
                "Развернуть Бримвел", "—", "Завершить [Ctrl+Q]" }));
        QCOMPARE(tops[1]->text(), QStringLiteral("Файл"));
        QCOMPARE(describe(tops[1]->menu()), (QStringList { "Открыть аудиофайл... [Ctrl+O]" }));
        QCOMPARE(tops[2]->text(), QStringLiteral("Правка"));
        QCOMPARE(describe(tops[2]->menu()),
            (QStringList { "Найти в стенограмме… [Ctrl+F]", "Найти далее [Ctrl+G]", "Найти ранее [Ctrl+Shift+G]" }));

        QMenu tray;
        m_commands->populateTrayMenu(&tray);
        QCOMPARE(describe(&tray),
            (QStringList { "Скопировать последнюю запись", "—", "Транскрибировать аудиофайл...", "Развернуть Бримвел",
                "—", "Завершить [Ctrl+Q]" }));
        // The tray shows the very actions of the menu bar, so their state never differs.
        QCOMPARE(tray.actions().constFirst(), tops[0]->menu()->actions().at(2));
    }

    // The last column tells whether the command also asks for the application to be activated: the
    // about box and the search field do, stepping through the matches does not.
    void notifications_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("activates");
        QTest::newRow("about") << "О программе"
                               << "openAboutModal" << true;
        QTest::newRow("find") << "Найти в стенограмме…"
                              << "toggleTranscriptSearch" << true;
        QTest::newRow("find next") << "Найти далее"
                                   << "findNextInTranscript" << false;
        QTest::newRow("find previous") << "Найти ранее"
                                       << "findPreviousInTranscript" << false;
    }
    void notifications()
    {
        QFETCH(QString, action);
        QFETCH(QString, signal);
        QFETCH(bool, activates);
        QMenuBar bar;
        m_commands->populateMenuBar(&bar);
        // The action is looked up by caption through all menus. With two equal captions the later
        // one would win, so captions have to be unique; a caption that is not found fails at the
        // check below.
        QAction* target = nullptr;
        for (QAction* top : bar.actions())
            for (QAction* a : top->menu()->actions())
                if (a->text() == action)
                    target = a;
        QVERIFY(target);

        AppEvents& ev = AppEvents::shared();
        // Six signals are watched, including two that no row names. Every one except the row's own
        // must stay at zero, so a command that sends something extra fails as well.
        QSignalSpy about(&ev, &AppEvents::openAboutModal), find(&ev, &AppEvents::toggleTranscriptSearch),
            next(&ev, &AppEvents::findNextInTranscript), previous(&ev, &AppEvents::findPreviousInTranscript),
            select(&ev, &AppEvents::autoSelectNote), account(&ev, &AppEvents::scrollToAccount);
        const QMap<QString, QSignalSpy*> byName { { "openAboutModal", &about }, { "toggleTranscriptSearch", &find },
            { "findNextInTranscript", &next }, { "findPreviousInTranscript", &previous }, { "autoSelectNote", &select },
            { "scrollToAccount", &account } };
        QSignalSpy activated(m_commands.get(), &AppCommands::applicationActivated);
        target->trigger();
        for (auto it = byName.begin(); it != byName.end(); ++it)
            QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
        QCOMPARE(activated.count(), activates ? 1 : 0);
    }

    void copyLastNote()
    {
        QAction* copy = m_commands->copyLastNoteAction();
        // A marker: if the command wrote anything with an empty history, even an empty string,
        // this text would be gone.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        QVERIFY(!copy->isEnabled());
        // Called directly, because trigger() on a disabled action does nothing and would not reach
        // the command.
        m_commands->copyLastNote();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

        m_engine->addNote(QStringLiteral("Старая запись"));
        // The stored text, hesitations and line breaks included: not the variant made for pasting.
        const QString newest = QStringLiteral("Ну, э-э, привет.\n\nВторой абзац — ёж 😀");
        m_engine->addNote(newest);
        // The action follows the history without an event loop in between: enabled right after
        // addNote, disabled right after clearAllHistory.
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), newest);

        m_engine->clearAllHistory();
        QVERIFY(!copy->isEnabled());
    }

    void showMainWindowBringsTheHiddenWindowBack()
    {
        QSignalSpy activated(m_commands.get(), &AppCommands::applicationActivated);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->close(); // closing hides it
        QVERIFY(!m_window->isVisible());
        m_commands->showMainWindowAction()->trigger();
        QVERIFY(m_window->isVisible());
        QCOMPARE(activated.count(), 1);

        // With no window at all it only activates the application.
        m_commands->setMainWindow(nullptr);
        m_commands->showMainWindow();
        // The spy has been counting since the start of the test: one from the action above and one
        // from this call.
        QCOMPARE(activated.count(), 2);
    }
};

// Widgets and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TstAppCommands)
#include "tst_app_commands.moc"

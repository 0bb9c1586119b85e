/*
 * Builds one set of QActions in the constructor and places the same objects in the menu bar and
 * the tray menu, so a text or enabled state changed once shows in both. Triggered actions go to
 * the engine, to the shared AppEvents signals or to the main window. The window arrives later
 * through setMainWindow(); until then the commands that need it skip the window steps. The copy
 * action follows the engine's history through historyChanged.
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

AppCommands::AppCommands(AudioCapture& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
    m_about = makeAction(QCoreApplication::translate("Brimvel", "О программе"));
    m_about->setMenuRole(QAction::AboutRole);
    // Brought forward first, then asked for the dialog, so the window is already raised when
    // listeners react.
    connect(m_about, &QAction::triggered, this, [this] {
        activateApplication();
        Q_EMIT AppEvents::shared().openAboutModal();
    });

    m_openAudioFile = makeAction(QCoreApplication::translate("Brimvel", "Открыть аудиофайл..."));
    m_openAudioFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_openAudioFile, &QAction::triggered, this, [this] { m_engine.importAndTranscribeFile(); });

    m_find = makeAction(QCoreApplication::translate("Brimvel", "Найти в стенограмме…"));
    m_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Uses activateApplication(), not showMainWindow(): a hidden window stays hidden, though the
    // search signal is still sent.
    connect(m_find, &QAction::triggered, this, [this] {
        activateApplication();
        Q_EMIT AppEvents::shared().toggleTranscriptSearch();
    });

    m_findNext = makeAction(QCoreApplication::translate("Brimvel", "Найти далее"));
    m_findNext->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(m_findNext, &QAction::triggered, this, [] { Q_EMIT AppEvents::shared().findNextInTranscript(); });

    m_findPrevious = makeAction(QCoreApplication::translate("Brimvel", "Найти ранее"));
    m_findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_G));
    connect(m_findPrevious, &QAction::triggered, this, [] { Q_EMIT AppEvents::shared().findPreviousInTranscript(); });

    m_copyLast = makeAction(QCoreApplication::translate("Brimvel", "Скопировать последнюю запись"));
    connect(m_copyLast, &QAction::triggered, this, &AppCommands::copyLastNote);
    connect(&m_engine, &AudioCapture::historyChanged, this, &AppCommands::updateCopyEnabled);
    // The signal reports only later changes, so the state for the history already loaded is set
    // here, once m_copyLast exists.
    updateCopyEnabled();

    m_transcribe = makeAction(QCoreApplication::translate("Brimvel", "Транскрибировать аудиофайл..."));
    // Starts the same import as m_openAudioFile; this action has its own text, carries no shortcut
    // and is the one the tray shows.
    connect(m_transcribe, &QAction::triggered, this, [this] { m_engine.importAndTranscribeFile(); });

    m_showMain = makeAction(QCoreApplication::translate("Brimvel", "Развернуть Бримвел"));
    connect(m_showMain, &QAction::triggered, this, &AppCommands::showMainWindow);

    m_quit = makeAction(QCoreApplication::translate("Brimvel", "Завершить"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_quit->setMenuRole(QAction::QuitRole);
    // Queued, so quitting starts from the event loop after the menu has finished handling the
    // click.
    connect(m_quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

QAction* AppCommands::makeAction(const QString& text)
{
    // Owned by this object: adding an action to a menu does not transfer it, so this object must
    // live as long as the menus are to show their items.
    auto* a = new QAction(text, this);
    // The window's shortcuts work wherever the focus is inside it.
    a->setShortcutContext(Qt::WindowShortcut);
    return a;
}

void AppCommands::setMainWindow(QMainWindow* window)
{
    // Held as a QPointer, not owned: once the window is destroyed it reads null and the commands
    // pass over it.
    m_window = window;
}

void AppCommands::populateMenuBar(QMenuBar* bar)
{
    QMenu* app = bar->addMenu(QStringLiteral("Brimvel"));
    app->addAction(m_about);
    app->addSeparator();
    app->addAction(m_copyLast);
    app->addAction(m_transcribe);
    app->addAction(m_showMain);
    app->addSeparator();
    app->addAction(m_quit);

    QMenu* file = bar->addMenu(QCoreApplication::translate("Brimvel", "Файл"));
    file->addAction(m_openAudioFile);

    QMenu* edit = bar->addMenu(QCoreApplication::translate("Brimvel", "Правка"));
    edit->addAction(m_find);
    edit->addAction(m_findNext);
    edit->addAction(m_findPrevious);
}

void AppCommands::populateTrayMenu(QMenu* menu)
{
    menu->addAction(m_copyLast);
    menu->addSeparator();
    menu->addAction(m_transcribe);
    menu->addAction(m_showMain);
    menu->addSeparator();
    menu->addAction(m_quit);
}

void AppCommands::activateApplication()
{
    // A hidden window is not shown here, but the signal below goes out in either case.
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
    }
    Q_EMIT applicationActivated();
}

void AppCommands::showMainWindow()
{
    if (m_window) {
        // show() alone would leave a minimized window minimized; showNormal() restores it.
        if (m_window->isMinimized())
            m_window->showNormal();
        else
            m_window->show();
    }
    // Comes after the show, because activateApplication() raises only a visible window.
    activateApplication();
}

void AppCommands::copyLastNote()
{
    const NoteList& history = m_engine.history();
    // Leaves the clipboard as it was, and guards constFirst(), which must not be called on an
    // empty list.
    if (history.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The note as stored, not the variant cleaned for delivery into other applications.
    clipboard->setText(history.constFirst().text.toString());
}

void AppCommands::updateCopyEnabled()
{
    // A disabled action cannot be triggered from either menu; copyLastNote() still checks for
    // itself, as it can be called directly.
    m_copyLast->setEnabled(!m_engine.history().isEmpty());
}

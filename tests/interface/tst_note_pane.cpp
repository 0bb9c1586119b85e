/*
 * Drives the note pane inside a real ContentView and AudioCapture engine, then checks what the
 * widgets show and what the engine stored. Each test starts from two seeded notes, one with audio
 * and word timings and one with audio alone, because that difference decides which transcript view
 * the pane uses. Actions go in as mouse and key events or through the shared window state, and
 * results are read back from the pane, the engine's history, the clipboard or a written file.
 * Sound and file panels are replaced by test doubles, so no test needs a sound server or a person
 * to answer a dialog. The view refers to the engine, so it is built after the engine and destroyed
 * before it.
 */
#include "../dictation/MediaSamples.h"
#include "Screenshot.h"
#include "ai/AICache.h"
#include "ai/PromptStore.h"
#include "app/AppTranslator.h"
#include "app/LuxurySoundSynth.h"
#include "common/Appearance.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotePlayer.h"
#include "interface/kit/DropdownList.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/DropdownRowView.h"
#include "interface/kit/UIDestructiveButton.h"
#include "interface/kit/UIDropdownMenu.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/CopyFeedbackButton.h"
#include "interface/main_window/EditToggleButton.h"
#include "interface/main_window/EditableTextView.h"
#include "interface/main_window/MetadataPill.h"
#include "interface/main_window/NativeTextView.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/SyncedPlayerView.h"
#include "interface/main_window/TranscriptSearchBar.h"
#include "interface/main_window/WelcomePane.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/AnsweringFilePanels.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingNoteAudio.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// Playback on a clock the test moves: no sound server needed.
class ClockPlayer : public NotePlayer {
public:
    explicit ClockPlayer(double duration)
        : m_duration(duration)
    {
    }
    double duration() const override { return m_duration; }
    double currentTime() const override { return m_time; }
    // Seeking is limited to the recording: with a duration of 6.0, a request for 9 lands on 6 and
    // a request for -1 lands on 0.
    void setCurrentTime(double s) override { m_time = std::clamp(s, 0.0, m_duration); }
    bool isPlaying() const override { return m_playing; }
    // The assignment is also the return value, so starting always reports success. Time does not
    // advance by itself, so playback lasts until something pauses or stops it.
    bool play() override { return m_playing = true; }
    void pause() override { m_playing = false; }
    void stop() override { m_playing = false; }
    double m_duration;
    double m_time = 0;
    bool m_playing = false;
};

// Types text one key event at a time (Cyrillic through QTest::keyClicks aborts).
void typeInto(QWidget* field, const QString& text)
{
    // The key code is 0 and the character travels only as the event's text. sendEvent delivers
    // directly, so the field has handled every character by the time the function returns. The
    // loop goes by UTF-16 unit, so it suits text whose characters each fit in one unit.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Finds the list in whatever panel the shared presenter holds now. It gives null while no panel is
// up, which lets QTRY_VERIFY(openList()) wait for a menu to appear.
DropdownList* openList()
{
    auto* panel = DropdownPresenter::shared().panel();
    return panel ? panel->findChild<DropdownList*>() : nullptr;
}

// Collects the texts of the rows that have a view. Dividers have none: the export menu holds seven
// items with a divider at index 4, yet this returns six texts.
QStringList rowTexts(DropdownList* list)
{
    QStringList out;
    for (DropdownRowView* row : list->rowViews())
        out << row->row().text;
    return out;
}

// Returns the first row whose text matches exactly, or null. Labels are translated, so the text
// passed in has to be in the language the window was built in.
DropdownRowView* rowNamed(DropdownList* list, const QString& text)
{
    for (DropdownRowView* row : list->rowViews())
        if (row->row().text == text)
            return row;
    return nullptr;
}

} // namespace

// Fixture shared by all the tests. init() and cleanup() rebuild the engine and the view around
// every test and every data row, while the panels, the audio double and the temporary folder live
// for the whole run.
class TstNotePane : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_releases;
    // The engine is given the addresses of this and m_audio. Members are destroyed in reverse
    // order, so both must stay declared above m_engine to outlive it.
    AnsweringFilePanels m_panels;
    RecordingNoteAudio m_audio;
    QTemporaryDir m_dir;
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<ContentView> m_view;
    QUuid m_timed; // audio and word timings
    QUuid m_plain; // audio only
    // Mixes a CRLF break, a long dash and a no-break space, so an exact comparison reveals any
    // view that normalises text. It counts as 37 characters when CRLF is taken as one: 12 + 1 + 20
    // + 1 + 3.
    const QString m_timedText = QStringLiteral("Привет, мир!\r\nЭто первая заметка —\u00A0ёж.");

    MainWindowState& state() { return m_view->state(); }
    NoteDetailPane* pane() { return m_view->notePane(); }
    // Searches the history afresh on each call, so a comparison made after a save sees the new
    // text. Null means that the note is no longer there.
    const TranscriptionItem* note(const QUuid& id) const
    {
        for (const TranscriptionItem& item : m_engine->history())
            if (item.id == id)
                return &item;
        return nullptr;
    }

    // Stores the two notes first, then attaches audio and timings by their ids. It returns once
    // the files can be seen, so a test can choose a note and get the right transcript view at
    // once.
    void seed()
    {
        TranscriptionItem plain;
        plain.id = QUuid::createUuid();
        plain.text = QStringLiteral("Заметка без разметки по словам: только текст и голос.");
        plain.date = QStringLiteral("15.12.2024, 09:30");
        plain.duration = QStringLiteral("0:12");
        TranscriptionItem timed;
        timed.id = QUuid::createUuid();
        timed.text = m_timedText;
        timed.date = QStringLiteral("16.12.2024, 17:05");
        timed.duration = QStringLiteral("0:06");
        // The fraction shows how the pill shortens the value: 3.4 is displayed as x3. The plain
        // note leaves this field at its default, which is displayed as x1.
        timed.speedup = 3.4;
        // The order matters: the timed note is at index 0 and the plain one at index 1, and
        // headerFactsAndTranscript() deletes by that index.
        m_engine->setHistory({ timed, plain });
        m_timed = timed.id;
        m_plain = plain.id;

        const QString wav = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(MediaSamples::writeToneWav(wav, 6.0));
        m_engine->saveAudioForNote(m_timed, wav);
        m_engine->saveAudioForNote(m_plain, wav);
        // The words are listed without their punctuation. The first starts at 0.0, which
        // exportMenu() relies on when it looks for a subtitle cue that begins at zero.
        m_engine->saveTimingsForNote(m_timed,
            { { "Привет", 0.0, 0.4 }, { "мир", 0.5, 0.9 }, { "Это", 1.1, 1.3 }, { "первая", 1.4, 1.8 },
                { "заметка", 1.9, 2.4 }, { "ёж", 2.6, 2.9 } },
            6.0);
        // Polls instead of checking once, since the saved files may appear only after the calls
        // have returned.
        QTRY_VERIFY(m_engine->hasAudioFile(m_timed) && m_engine->hasAudioFile(m_plain));
        QTRY_VERIFY(m_engine->timingsFileURL(m_timed).has_value());
    }

    // Waits until the window is exposed, because isVisible() on a child is false before its window
    // is shown. The default width keeps the header on one line, while the narrower 840 used by
    // some tests makes it stack.
    void showWindow(int width = 1100, int height = 720)
    {
        m_view->resize(width, height);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The release variables point at the loopback server and are set before init() builds the
        // first window.
        qputenv("BRIMVEL_RELEASE_API_URL", m_releases.baseUrl().toUtf8());
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "brimvel");
        // Most expected labels are written in Russian, so this table is the baseline. A test that
        // installs another language puts this one back.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
    void init()
    {
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_engine = std::make_unique<AudioCapture>(EngineLinks { .filePanels = &m_panels, .noteAudio = &m_audio });
        // Empties whatever history the new engine starts with, so that the counts of two notes and
        // the fixed indexes hold in every test.
        m_engine->clearAllHistory();
        // The store belongs to the engine, so it can be linked only once the engine exists, even
        // though the engine already holds a pointer to m_audio.
        m_audio.store = &m_engine->notes();
        // A missing file gives no player. An existing one gets a clock of 6.0 seconds, the same
        // length as the tone that seed() writes.
        m_audio.players = [](const QString& path) -> std::unique_ptr<NotePlayer> {
            return QFile::exists(path) ? std::make_unique<ClockPlayer>(6.0) : nullptr;
        };
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn"); });
        seed();
    }
    void cleanup()
    {
        // exportMenu() installs a callback that captures its local variables by reference. A
        // failed check leaves that test early, so the callback is dropped here as well.
        m_panels.whileAsking = nullptr;
        // The presenter is shared by the whole process, so a list left open by one test would
        // otherwise still be found by openList() in the next.
        DropdownPresenter::shared().close();
        // The view goes first because it was built on a reference to the engine. Pending history
        // is then flushed while the engine still exists.
        m_view.reset();
        m_engine->stopSyncedPlayback();
        m_engine->flushHistory();
        m_engine.reset();
    }

    void headerFactsAndTranscript()
    {
        showWindow();
        state().chooseNote(m_timed);
        QCOMPARE(m_view->currentPane(), pane());
        QCOMPARE(pane()->dateText(), QStringLiteral("16 декабря 2024"));
        QCOMPARE(pane()->timeText(), QStringLiteral("17:05"));
        QStringList pills;
        for (MetadataPill* pill : pane()->pills())
            pills << pill->text();
        // In order: the duration as stored, the speed-up 3.4 cut to x3, the 37 characters of
        // m_timedText, and the reading time.
        QCOMPARE(pills, (QStringList { "0:06", "x3", "37 зн", "~1 мин чтения" }));
        // With timings: the player, and no audio button even though the audio exists.
        QCOMPARE(pane()->transcript(), pane()->player());
        QVERIFY(!pane()->audioButton()->isVisible());
        QVERIFY(pane()->findButton()->isVisible());
        QCOMPARE(pane()->player()->textView()->noteText(), m_timedText);
        QVERIFY(!pane()->aiMenu()->isVisible()); // no AI screens given: no AI menu

        state().chooseNote(m_plain);
        QCOMPARE(pane()->transcript(), pane()->textView());
        QCOMPARE(pane()->textView()->noteText(), note(m_plain)->text);
        // Timings are read afresh when the pane comes on screen again.
        m_engine->saveTimingsForNote(m_plain, { { "Заметка", 0.0, 0.5 } }, 6.0);
        // Leaving the History tab and returning is what brings the pane on screen again. The note
        // stays chosen throughout, so only the reread can change its transcript view.
        state().setCurrentTab(MainTab::Settings);
        state().setCurrentTab(MainTab::History);
        QCOMPARE(pane()->transcript(), pane()->player());
        m_engine->deleteAudioFile(m_plain); // the audio and the timings
        m_engine->saveAudioForNote(m_plain, m_dir.filePath(QStringLiteral("tone.wav")));
        state().setCurrentTab(MainTab::Settings);
        state().setCurrentTab(MainTab::History);
        // Only the audio was saved again, so with no timings the pane falls back to the plain text
        // view and offers the audio button.
        QCOMPARE(pane()->transcript(), pane()->textView());
        QVERIFY(pane()->audioButton()->isVisible());
        QCOMPARE(pane()->pills().at(1)->text(), QStringLiteral("x1"));

        // The find button opens the find bar and hides itself; the bar's matches reach the text view.
        QVERIFY(!pane()->searchBar()->isVisible());
        QTest::mouseClick(pane()->findButton(), Qt::LeftButton);
        QVERIFY(pane()->searchBar()->isVisible());
        QVERIFY(!pane()->findButton()->isVisible());
        // The query is in capitals while the note has the word once in lower case, so the single
        // match also shows that the search ignores case.
        state().setTranscriptSearchText(QStringLiteral("ТЕКСТ"));
        QCOMPARE(pane()->textView()->appliedSearchRanges().size(), 1);

        // Narrow: the actions move under the date, whole, at the trailing edge.
        QVERIFY(!pane()->isHeaderStacked());
        m_view->resize(840, 720);
        // The header is laid out again in response to the resize, so the stacked state is waited
        // for.
        QTRY_VERIFY(pane()->isHeaderStacked());
        QWidget* actions = pane()->deleteButton()->parentWidget();
        // A width equal to the size hint means that the row of buttons is neither squeezed nor
        // stretched. The next check puts its right edge beyond the middle of the pane.
        QCOMPARE(actions->width(), actions->sizeHint().width());
        QVERIFY(actions->mapTo(pane(), QPoint(actions->width(), 0)).x() > pane()->width() / 2);

        // The shown note deleted elsewhere: the welcome pane.
        m_engine->deleteItem(1);
        QCOMPARE(m_view->currentPane(), static_cast<QWidget*>(m_view->welcomePane()));
    }

    void play()
    {
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->player()->playButton(), Qt::LeftButton);
        QCOMPARE(m_engine->playingItemId(), m_timed);
        QVERIFY(m_engine->isPlayerPlaying());

        // Choosing another note stops it; that note's audio button plays and pauses.
        state().chooseNote(m_plain);
        // The timed note was playing when the choice moved, so the stop comes from the change of
        // note and not from a click.
        QVERIFY(!m_engine->isPlayerPlaying());
        QAbstractButton* audio = pane()->audioButton();
        QCOMPARE(audio->text(), QStringLiteral("Слушать голос"));
        QTest::mouseClick(audio, Qt::LeftButton);
        QCOMPARE(m_engine->playingItemId(), m_plain);
        QCOMPARE(audio->text(), QStringLiteral("Пауза"));
        QVERIFY(!Screenshot::save(pane(), QStringLiteral("note_pane_audio_playing")).isEmpty());
        QTest::mouseClick(audio, Qt::LeftButton);
        // A second click does more than halt the sound: the engine no longer names a playing note,
        // and the label returns to its first wording.
        QVERIFY(!m_engine->playingItemId());
        QCOMPARE(audio->text(), QStringLiteral("Слушать голос"));
    }

    void edit()
    {
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->findButton(), Qt::LeftButton);
        QVERIFY(pane()->searchBar()->isVisible());

        QTest::mouseClick(pane()->editButton(), Qt::LeftButton);
        QVERIFY(state().isEditing());
        QVERIFY(pane()->editButton()->isEditing());
        // This pointer is kept across both editing sessions below, so the pane has to reuse one
        // editor and not build a new one each time.
        EditableTextView* editor = pane()->editor();
        QCOMPARE(pane()->transcript(), editor);
        QCOMPARE(editor->text(), m_timedText);
        // Asks the window which child holds its focus, so the check does not depend on the window
        // being the active one on the desktop.
        QCOMPARE(m_view->window()->focusWidget(), editor);
        // Editing closes the find and hides its button.
        QVERIFY(!pane()->searchBar()->isVisible());
        QVERIFY(!pane()->findButton()->isVisible());

        // Typed text is saved 0.4 s after the last key; the note keeps its own line break and NBSP.
        QSignalSpy saves(m_engine.get(), &AudioCapture::historyChanged);
        typeInto(editor, QStringLiteral(" Ёжик -- \"да\""));
        QTest::keyClick(editor, Qt::Key_Return);
        // No save may have happened yet. All the keys, Return included, then lead to a single
        // save, because each key restarts the wait.
        QVERIFY(saves.isEmpty());
        QTRY_COMPARE(saves.count(), 1);
        // The two hyphens and straight quotes must be stored as typed, with no typographic
        // replacement. Return adds a bare line feed, while the note's own CRLF stays as it was.
        const QString typed = m_timedText + QStringLiteral(" Ёжик -- \"да\"\n");
        QCOMPARE(note(m_timed)->text, typed);
        // An undo step is saved like any other change.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(saves.count(), 2);
        // How much one undo step removes is left open. The text only has to be shorter than what
        // was typed and still begin with the whole original.
        QVERIFY(note(m_timed)->text.size() < typed.size());
        QVERIFY(note(m_timed)->text.toString().startsWith(m_timedText));
        const QString afterUndo = note(m_timed)->text.toString();

        // Done: back to the player; nothing more to write.
        QTest::mouseClick(pane()->editButton(), Qt::LeftButton);
        QVERIFY(!state().isEditing());
        // The count stays at 2 because the undone text was already stored, so leaving the editor
        // has nothing pending to write.
        QCOMPARE(saves.count(), 2);
        QCOMPARE(pane()->transcript(), pane()->player());
        QCOMPARE(pane()->player()->textView()->noteText(), afterUndo);

        // An emptied note shows the placeholder.
        QTest::mouseClick(pane()->editButton(), Qt::LeftButton);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTRY_COMPARE(note(m_timed)->text, QString());
        QCOMPARE(editor->placeholder(), QStringLiteral("Начните вводить текст…"));
        QVERIFY(!Screenshot::save(pane(), QStringLiteral("note_pane_editing_empty")).isEmpty());
    }

    void exportMenu()
    {
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->exportMenu(), Qt::LeftButton);
        QTRY_VERIFY(openList());
        QCOMPARE(rowTexts(openList()),
            (QStringList { "Markdown (.md)", "Текст (.txt)", "Excel (.csv)", "JSON (.json)", "Субтитры (.srt)",
                "Субтитры (.vtt)" }));
        // The divider takes an index in items() though it has no row in the open list: four
        // document formats come before it and the two subtitle formats after.
        QCOMPARE(pane()->exportMenu()->items().at(4).kind, UIDropdownItem::Kind::Divider);
        QVERIFY(!Screenshot::save(openList()->window(), QStringLiteral("note_pane_export_menu")).isEmpty());

        const QString target = m_dir.filePath(QStringLiteral("заметка.srt"));
        // The answer is set before the click, because the file panel double replies with it as
        // soon as the engine asks where to save.
        m_panels.saveAnswer = target;
        // The save panel opens over a closed list: none stays drawn over it while it is up.
        QPointer<QWidget> list = openList()->window();
        // Starts as true so that the later check passes only if the callback really ran while the
        // panel was asking.
        bool listShownWhileAsking = true;
        m_panels.whileAsking
            = [&] { listShownWhileAsking = DropdownPresenter::shared().isOpen() || (list && list->isVisible()); };
        QTest::mouseClick(rowNamed(openList(), QStringLiteral("Субтитры (.srt)")), Qt::LeftButton);
        QTRY_VERIFY(!DropdownPresenter::shared().isOpen());
        QCOMPARE(m_panels.saveQuestions.size(), 1);
        QVERIFY(!listShownWhileAsking);
        // Removed before the local variables it refers to go out of scope.
        m_panels.whileAsking = nullptr;
        QTRY_VERIFY(QFileInfo(target).size() > 0);
        QFile srt(target);
        QVERIFY(srt.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(srt.readAll());
        // The first timed word starts at 0.0, which the SRT format writes as 00:00:00,000 before
        // the arrow.
        QVERIFY2(written.contains(QStringLiteral("00:00:00,000 --> ")), qPrintable(written));
        QVERIFY(written.contains(QStringLiteral("Привет")));
    }

    void findFieldLeavesDropsToTheWindow()
    {
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->findButton(), Qt::LeftButton);
        QLineEdit* field = pane()->searchBar()->field();
        QVERIFY(field->isVisible());
        // A file manager's drag: the file's address, and its path as text. Routed by position, as the
        // window system delivers it; a folder, so that the import it reaches keeps nothing.
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(m_dir.path()) });
        mime.setText(m_dir.path());
        QWindow* window = m_view->windowHandle();
        // The events carry window coordinates, so the centre of the field is mapped up to the
        // view. Sending them to the QWindow lets Qt choose the widget under that point, and the
        // text field gets its chance to take the drop.
        const QPoint at = field->mapTo(m_view.get(), field->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        // The drag is over the text field, yet the window as a whole has to show itself as the
        // target. The drop below must clear that mark again.
        QVERIFY(state().isFileDropTargeted());
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(!state().isFileDropTargeted());
        // A line edit normally accepts dropped text, so an empty field and an empty search text
        // together show that the path was not inserted.
        QCOMPARE(field->text(), QString());
        QCOMPARE(state().transcriptSearchText(), QString());
    }

    void copyWithFeedback()
    {
        showWindow();
        state().chooseNote(m_timed);
        QSignalSpy played(&LuxurySoundSynth::shared(), &LuxurySoundSynth::played);
        m_engine->setSoundEnabled(true);
        CopyFeedbackButton* copy = pane()->copyButton();
        QCOMPARE(copy->text(), QStringLiteral("Скопировать"));
        QTest::mouseClick(copy, Qt::LeftButton);
        // Compares with the full original text, so the CRLF and the no-break space must survive
        // the trip through the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), m_timedText);
        QVERIFY(copy->isCopied());
        QCOMPARE(copy->text(), QStringLiteral("Готово!"));
        QCOMPARE(played.count(), 1);
        QVERIFY(!Screenshot::save(pane(), QStringLiteral("note_pane_copied")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!copy->isCopied(), 5000);
        QCOMPARE(copy->text(), QStringLiteral("Скопировать"));

        // While editing, the copy takes the stored text, not the text being typed.
        QTest::mouseClick(pane()->editButton(), Qt::LeftButton);
        // Changes the edited text through the state without saving it. The copy follows at once,
        // ahead of the delayed save, so the stored and the edited text still differ.
        state().setEditableText(QStringLiteral("ещё не сохранено"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), m_timedText);
    }

    void deleteWithConfirmation()
    {
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->deleteButton(), Qt::LeftButton);
        // The pointer is tested first because deleteAlert() is null while no alert exists.
        QTRY_VERIFY(pane()->deleteAlert() && pane()->deleteAlert()->isVisible());
        QMessageBox* alert = pane()->deleteAlert();
        QCOMPARE(alert->text(), QStringLiteral("Удалить запись?"));
        QCOMPARE(alert->informativeText(), QStringLiteral("Это действие нельзя отменить."));
        // Window modality blocks only the window that the alert belongs to, not every window of
        // the application.
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        // The buttons are found by object name, which does not change with the interface language
        // as their labels do.
        auto* cancel = alert->findChild<QPushButton*>(QStringLiteral("deleteCancel"));
        auto* confirm = alert->findChild<QPushButton*>(QStringLiteral("deleteConfirm"));
        QVERIFY(cancel && confirm);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        QCOMPARE(confirm->text(), QStringLiteral("Удалить"));
        QCOMPARE(alert->buttonRole(confirm), QMessageBox::DestructiveRole);
        QVERIFY(!Screenshot::save(alert, QStringLiteral("note_pane_delete_alert")).isEmpty());

        QTest::mouseClick(cancel, Qt::LeftButton);
        // The alert goes away after an answer, so the pointers taken from it above must not be
        // used beyond this point. The code below asks the pane again each time.
        QTRY_VERIFY(!pane()->deleteAlert());
        QVERIFY(!state().showingDeleteAlert());
        QCOMPARE(m_engine->history().size(), 2);

        // Neither Return nor Escape may delete: only a click on the destructive button does.
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) {
            QTest::mouseClick(pane()->deleteButton(), Qt::LeftButton);
            QTRY_VERIFY(pane()->deleteAlert() && pane()->deleteAlert()->isVisible());
            // The key goes to the alert itself, so its default and escape buttons decide the
            // outcome. Every round opens a new alert, and the note, its audio and its timings must
            // all remain.
            QTest::keyClick(pane()->deleteAlert(), key);
            QTRY_VERIFY(!pane()->deleteAlert());
            QCOMPARE(m_engine->history().size(), 2);
            QVERIFY(m_engine->hasAudioFile(m_timed));
            QVERIFY(m_engine->timingsFileURL(m_timed).has_value());
        }

        QTest::mouseClick(pane()->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(pane()->deleteAlert() && pane()->deleteAlert()->isVisible());
        QTest::mouseClick(
            pane()->deleteAlert()->findChild<QPushButton*>(QStringLiteral("deleteConfirm")), Qt::LeftButton);
        QTRY_VERIFY(!pane()->deleteAlert());
        QCOMPARE(m_engine->history().size(), 1);
        QVERIFY(!note(m_timed));
        // Deleting the note also removes its audio, which is waited for separately from the
        // history entry.
        QTRY_VERIFY(!m_engine->hasAudioFile(m_timed));
        QCOMPARE(m_view->currentPane(), static_cast<QWidget*>(m_view->welcomePane()));
    }

    void aiMenuHandsOffTheRequest()
    {
        // The cache and the prompt store are local, and the view reaches the store through the
        // actions given to it below. That is why the actions are cleared at the end of the test.
        AICache cache;
        PromptStore prompts(cache);
        QVERIFY(!prompts.templates().isEmpty());
        prompts.create(QStringLiteral("Мой промпт"), QStringLiteral("tag"), QStringLiteral("Сделай так."));
        QList<AIActionRequest> presented;
        QPointer<QDialog> sheet;
        NoteAIActions actions;
        actions.prompts = &prompts;
        // Stands in for the result window: it keeps a copy of each request and returns an empty
        // dialog. The guarded pointer turns null when the pane's side destroys that dialog, which
        // is how closing is detected.
        actions.resultSheet = [&](const AIActionRequest& request, std::function<void(const QUuid&)>, QWidget* parent) {
            presented << request;
            sheet = new QDialog(parent);
            return sheet.data();
        };
        actions.promptManager = [](QWidget* parent) { return new QDialog(parent); };
        m_view->setAIActions(actions);
        showWindow();
        state().chooseNote(m_plain);
        QVERIFY(pane()->aiMenu()->isVisible());

        QTest::mouseClick(pane()->aiMenu(), Qt::LeftButton);
        QTRY_VERIFY(openList());
        QStringList expected;
        // Built-in titles are looked up in the translation table, while a title the user wrote is
        // shown as it is.
        for (const AIPromptTemplate& t : prompts.templates())
            expected << (t.isCustom ? t.title : QCoreApplication::translate("Brimvel", t.title.toUtf8().constData()));
        // Only the sheets that exist are offered: here the library, not the new-prompt editor.
        expected << QStringLiteral("Управлять промптами…");
        QCOMPARE(rowTexts(openList()), expected);
        // The divider follows the last template, so its index equals the number of templates.
        QCOMPARE(pane()->aiMenu()->items().at(prompts.templates().size()).kind, UIDropdownItem::Kind::Divider);
        QVERIFY(expected.contains(QStringLiteral("Мой промпт")));
        QVERIFY(!Screenshot::save(openList()->window(), QStringLiteral("note_pane_ai_menu")).isEmpty());

        QTest::mouseClick(rowNamed(openList(), QStringLiteral("Мой промпт")), Qt::LeftButton);
        // Checked without waiting: the request has to be made within the click itself, while the
        // dialog's appearance is polled for below.
        QCOMPARE(presented.size(), 1);
        QCOMPARE(presented.at(0).noteID, m_plain);
        QCOMPARE(presented.at(0).noteText, note(m_plain)->text);
        QCOMPARE(presented.at(0).scope, AIScope::wholeNote());
        QCOMPARE(presented.at(0).promptTemplate.title, QStringLiteral("Мой промпт"));
        QTRY_VERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        sheet->reject();
        // Closing the sheet has to destroy the dialog and clear the request in the state;
        // otherwise the repeated choice below would meet a request that is still open.
        QTRY_VERIFY(!sheet);
        QVERIFY(!state().aiRequest());

        // The same template again (its row's action, as the reopened list runs it): a new request, a new sheet.
        QTRY_VERIFY(!DropdownPresenter::shared().isOpen());
        for (const UIDropdownItem& item : pane()->aiMenu()->items())
            if (item.text == QStringLiteral("Мой промпт"))
                item.handler();
        QCOMPARE(presented.size(), 2);
        // The note and the template are the same as before, so only the id tells the two requests
        // apart.
        QVERIFY(presented.at(1).id != presented.at(0).id);
        sheet->reject();
        QTRY_VERIFY(!state().aiRequest());
        // The view outlives this test's local variables, so it has to let go of the store before
        // they are destroyed. The wait that follows lets the store finish its writes first.
        m_view->setAIActions({});
        prompts.waitForWrites();
    }

    // The menus' own rows follow the interface language; the file type names stay as they are.
    void menusSpeakTheInterfaceLanguage_data()
    {
        // Each row gives a language, the export labels and the rows that follow the templates in
        // the AI menu. The template titles themselves are left out.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("exports");
        QTest::addColumn<QStringList>("promptRows");
        QTest::newRow("ru") << QStringLiteral("ru")
                            << QStringList { "Markdown (.md)", "Текст (.txt)", "Excel (.csv)", "JSON (.json)",
                                   "Субтитры (.srt)", "Субтитры (.vtt)" }
                            << QStringList { "Новый промпт…", "Управлять промптами…" };
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList { "Markdown (.md)", "Text (.txt)", "Excel (.csv)", "JSON (.json)",
                                   "Subtitles (.srt)", "Subtitles (.vtt)" }
                            << QStringList { "New prompt…", "Manage prompts…" };
    }
    void menusSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, exports);
        QFETCH(QStringList, promptRows);
        // The language is installed before the window is built below, so the menus take their
        // texts from the right table.
        QVERIFY(AppTranslator::install(language));
        AICache cache;
        PromptStore prompts(cache);
        // The window goes before the prompt store it reads, and the Russian table comes back, also on a failure.
        const auto restore = qScopeGuard([this] {
            // Local objects are destroyed in reverse order, and the guard is declared after the
            // store, so this runs while the store still exists.
            m_view.reset();
            AppTranslator::install(QStringLiteral("ru"));
        });
        NoteAIActions actions;
        actions.prompts = &prompts;
        actions.promptManager = [](QWidget* parent) { return new QDialog(parent); };
        // With an editor supplied, the menu gains its new-prompt row. aiMenuHandsOffTheRequest()
        // supplies none and expects only the row for managing prompts.
        actions.newPromptEditor = [](QWidget* parent) { return new QDialog(parent); };
        actions.resultSheet = [](const AIActionRequest&, std::function<void(const QUuid&)>, QWidget* parent) {
            return new QDialog(parent);
        };
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn"); });
        m_view->setAIActions(actions);
        showWindow();
        state().chooseNote(m_timed);
        // Drops the dividers so that positions in the result count only rows with text.
        const auto texts = [](const QList<UIDropdownItem>& items) {
            QStringList out;
            for (const UIDropdownItem& item : items)
                if (item.kind != UIDropdownItem::Kind::Divider)
                    out << item.text;
            return out;
        };
        QCOMPARE(texts(pane()->exportMenu()->items()), exports);
        // Skips as many entries as there are templates. This leaves just the menu's own rows,
        // because the divider between the two groups is already gone.
        QCOMPARE(texts(pane()->aiMenu()->items()).mid(prompts.templates().size()), promptRows);
    }

    void screenshots_data()
    {
        Screenshot::addLooks();
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Applied before the window is created, and the returned suffix keeps the pictures of each
        // language and theme in separate files.
        const QString suffix = Screenshot::applyLook(language, dark);
        // The window is built in the language it shows.
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn"); });
        showWindow();
        state().chooseNote(m_timed);
        QTest::mouseClick(pane()->player()->playButton(), Qt::LeftButton);
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("note_pane_synced_") + suffix).isEmpty());
        state().chooseNote(m_plain);
        // Opens the find bar through the state, so the second picture shows it with a highlighted
        // match.
        state().toggleSearchBar();
        state().setTranscriptSearchText(QStringLiteral("текст"));
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("note_pane_plain_find_") + suffix).isEmpty());
        QTest::mouseClick(pane()->editButton(), Qt::LeftButton);
        // Narrow enough to stack the header, and the picture waits for that layout. Editing has
        // already closed the find bar by then.
        m_view->resize(840, 620);
        QTRY_VERIFY(pane()->isHeaderStacked());
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("note_pane_editing_narrow_") + suffix).isEmpty());
        // Puts the baseline language back for whatever runs next. The colour scheme needs no such
        // step, since init() sets it every time.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it brings in the
// meta-object code for a Q_OBJECT class defined in a source file.
QTEST_MAIN(TstNotePane)
#include "tst_note_pane.moc"

/*
 * Drives the main window's state object against a real dictation engine and checks the outcome
 * through getters and signals, with no window shown. Each case builds its notes through the
 * engine, acts on the state or emits an application event, then compares the engine's history, the
 * selection and the search. Results that come from a timer or a finished search are awaited with
 * the QTRY macros; those expected within the call are compared straight away, so that choice is
 * itself part of what is tested. The list model and the editor's text mirror are tested on their
 * own, without the state object.
 */
#include "app/LuxurySoundSynth.h"
#include "common/AppEvents.h"
#include "dictation/AudioCapture.h"
#include "interface/main_window/model/EditorTextMirror.h"
#include "interface/main_window/model/HistoryListModel.h"
#include "interface/main_window/model/HistorySearch.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/LoopbackHttpServer.h"

#include <QAbstractItemModelTester>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// Reduces notes to plain strings in list order, so one QCOMPARE checks both which notes are
// present and how they are sorted.
QStringList texts(const NoteList& items)
{
    QStringList out;
    for (const TranscriptionItem& item : items)
        out << item.text.toString();
    return out;
}

} // namespace

// Engine and state are rebuilt around each test function and each data row, so no selection,
// pending save or search carries over from one to the next.
class TstMainWindowState : public QObject {
    Q_OBJECT
    std::unique_ptr<AudioCapture> m_engine;
    // Built on a reference to *m_engine, so it has to be created after the engine and destroyed
    // before it.
    std::unique_ptr<MainWindowState> m_state;
    // The release feed of the update check that activation asks for: never outside.
    LoopbackHttpServer m_releases;

    // Fetched from the state on each call, not stored, because init() replaces the state and an
    // old reference would dangle.
    HistorySearch& search() { return m_state->search(); }
    // Adds notes so that the history lists them in the given order (newest first).
    void seed(const QStringList& newestFirst)
    {
        // Runs from the last string to the first because addNote puts a new note at the front.
        // seed({ "б", "а" }) adds "а" and then "б", which leaves "б" at index 0 and "а" at index
        // 1.
        for (qsizetype i = newestFirst.size() - 1; i >= 0; --i)
            m_engine->addNote(newestFirst.at(i));
    }
    // Types `text` one character at a time, as keystrokes arrive.
    void type(const QString& text)
    {
        // Passes growing prefixes: "ежики" gives "е", "еж", "ежи", "ежик", "ежики". An empty text
        // makes no call at all, so this can't be used to clear the search.
        for (qsizetype i = 1; i <= text.size(); ++i)
            search().setSearchText(text.left(i));
    }
    // Returns the first note whose text is exactly equal, or a null id if there is none. Tests
    // that use it need distinct texts, and must ask again by the new text after an edit.
    QUuid idOf(const QString& text) const
    {
        for (const TranscriptionItem& item : m_engine->history())
            if (item.text == text)
                return item.id;
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first init(), so the variables are already in place when the first
        // MainWindowState is built.
        qputenv("BRIMVEL_RELEASE_API_URL", m_releases.baseUrl().toUtf8());
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "brimvel");
    }
    void init()
    {
        m_engine = std::make_unique<AudioCapture>();
        // Starts from an empty history whatever the engine loaded; the fixed indexes and sizes in
        // the tests depend on it.
        m_engine->clearAllHistory();
        m_state = std::make_unique<MainWindowState>(*m_engine);
    }
    void cleanup()
    {
        // The state goes first, while the engine it refers to is still alive. The history is
        // flushed next, which needs the engine too.
        m_state.reset();
        m_engine->flushHistory();
        m_engine.reset();
    }

    void debouncedSearchRunsOnceForTheLastText()
    {
        seed({ "Купить ёлку", "Ёжики в тумане", "Позвонить маме", "ЁЖИКИ и йод" });
        // The spy is attached before typing, so a search started too early by any keystroke would
        // be counted.
        QSignalSpy started(&search(), &HistorySearch::searchStarted);
        type(QStringLiteral("ежики")); // five keystrokes within the pause
        search().setSearchText(QStringLiteral("ежики")); // the same text again schedules nothing more
        // The search counts as running from the first keystroke, during the pause as well,
        // although searchStarted has not been emitted yet.
        QVERIFY(search().isSearching());
        QVERIFY(started.isEmpty());
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("ежики"));
        // Both notes match because case is ignored and "ё" equals "е"; they keep the history's
        // order. "Купить ёлку" has a "ё" too but not the whole query.
        QCOMPARE(texts(search().filteredResults()), (QStringList { "Ёжики в тумане", "ЁЖИКИ и йод" }));
        QCOMPARE(texts(search().displayedHistory()), texts(search().filteredResults()));

        // Clearing shows the whole history at once.
        search().setSearchText(QString());
        // No waiting here: an empty query ends the search inside the setter. The results are then
        // empty, while displayedHistory() falls back to all four notes, so an empty result list
        // alone does not mean an empty display.
        QVERIFY(!search().isSearching());
        QVERIFY(search().filteredResults().isEmpty());
        QCOMPARE(search().displayedHistory().size(), 4);
    }

    void foldingCases_data()
    {
        // The expected lists follow the order in which foldingCases() seeds its notes, so "привет,
        // мир" comes before "Привет!".
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("capitals find small letters") << "ПРИВЕТ" << QStringList { "привет, мир", "Привет!" };
        QTest::newRow("no accent finds accent") << "cafe" << QStringList { "Café au lait" };
        QTest::newRow("й = и") << "мои" << QStringList { "Мой дом" };
        // The query is not trimmed. In the seeded notes "привет" is followed by "," or "!", so
        // with the space nothing matches.
        QTest::newRow("trailing space is kept") << "привет " << QStringList {};
        // Two spaces are a real query and match only the note with two spaces in a row; notes with
        // single spaces stay out.
        QTest::newRow("only spaces") << "  " << QStringList { "два  пробела" };
        QTest::newRow("no match") << "xyz" << QStringList {};
    }
    void foldingCases()
    {
        // init() runs before every row, so each query meets the same five notes and nothing from
        // the row before.
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        seed({ "привет, мир", "Café au lait", "Мой дом", "Привет!", "два  пробела" });
        search().setSearchText(query);
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(texts(search().filteredResults()), found);
    }

    void staleResultIsDropped()
    {
        seed({ "кот", "кошка" });
        QSignalSpy dropped(&search(), &HistorySearch::resultDropped);
        // What the list had when the stale result came in: still pending, nothing applied.
        bool searchingAtDrop = false;
        // Starts at -1, which no list size can be, so the later comparison with 0 also proves that
        // the slot ran.
        qsizetype resultsAtDrop = -1;
        // The values are taken inside the signal. Once QTRY_COMPARE returns, the search for the
        // new text may already have finished and replaced them.
        connect(&search(), &HistorySearch::resultDropped, this, [&] {
            searchingAtDrop = search().isSearching();
            resultsAtDrop = search().filteredResults().size();
        });
        // This only schedules a search; performSearch below starts one at once, without the pause.
        // Both happen before control returns to the event loop, so the text has changed by the
        // time the result for "кот" is delivered.
        search().setSearchText(QStringLiteral("кот"));
        // A search for "кот" runs and, before its result is handed back, the text changes.
        search().performSearch(QStringLiteral("кот"));
        search().setSearchText(QStringLiteral("кош"));
        QTRY_COMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("кот"));
        // The drop must not end the searching state, because the search for "кош" is still due.
        QVERIFY(searchingAtDrop);
        QCOMPARE(resultsAtDrop, 0);
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(texts(search().filteredResults()), QStringList { "кошка" });

        // Emptied while a search runs: the late result is dropped and the whole history stays listed.
        search().performSearch(QStringLiteral("кош"));
        // The query is now empty, so the late result for "кош" matches no current text. Applying
        // it would fill filteredResults() although nothing is being searched for.
        search().setSearchText(QString());
        QTRY_COMPARE(dropped.count(), 2);
        QVERIFY(search().filteredResults().isEmpty());
        QVERIFY(!search().isSearching());
    }

    void historyChangeSearchesAgain()
    {
        seed({ "кот первый", "собака", "кот второй" });
        search().setSearchText(QStringLiteral("кот"));
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(search().filteredResults().size(), 2);

        // The deletion shows in the results only after a new search, hence the waiting comparison.
        // The query itself is not touched: the history change alone triggers it.
        m_engine->deleteItem(0); // "кот первый"
        QTRY_COMPARE(texts(search().filteredResults()), QStringList { "кот второй" });
        m_engine->addNote(QStringLiteral("новый кот"));
        QTRY_COMPARE(texts(search().filteredResults()), (QStringList { "новый кот", "кот второй" }));
        // An edited note is folded afresh.
        m_engine->replaceNoteText(idOf(QStringLiteral("собака")), QStringLiteral("Кот-собака"));
        // The edited note keeps its place between the other two. It did not match as "собака", so
        // a search over previously folded text would miss it.
        QTRY_COMPARE(texts(search().filteredResults()), (QStringList { "новый кот", "Кот-собака", "кот второй" }));
    }

    void listModelChanges()
    {
        HistoryListModel model;
        // Checks the model's consistency on each change it signals, such as row counts that agree
        // with the announced insertions, and reports violations as test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        seed({ "б", "а" });
        // The first fill comes before the spies, so however it is announced it does not count
        // below.
        model.setItems(m_engine->history());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted),
            removed(&model, &QAbstractItemModel::rowsRemoved), changed(&model, &QAbstractItemModel::dataChanged),
            reset(&model, &QAbstractItemModel::modelReset);

        // The history is now "в", "б", "а". setItems receives the whole list and has to work out
        // for itself that one row was inserted at 0; argument 1 of rowsInserted is that first row.
        m_engine->addNote(QStringLiteral("в"));
        model.setItems(m_engine->history());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        // Index 1 is "б", which leaves "в", "а". The edit that follows therefore has to be
        // reported on row 1.
        m_engine->deleteItem(1);
        model.setItems(m_engine->history());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        m_engine->replaceNoteText(idOf(QStringLiteral("а")), QStringLiteral("а!"));
        model.setItems(m_engine->history());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        // Three small changes, no reset: a reset would make an attached view lose its scroll
        // position and current row.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("а!"));

        model.setSelectedId(idOf(QStringLiteral("в")));
        QVERIFY(model.data(model.index(0), HistoryListModel::SelectedRole).toBool());
        QVERIFY(!model.data(model.index(1), HistoryListModel::SelectedRole).toBool());
        // Emptying the list is the one case here that is announced as a reset and not as removed
        // rows.
        model.setItems({});
        QCOMPARE(reset.count(), 1);
    }

    void autoSelectNote_data()
    {
        // The note opens only if the setting is on and the event carries an id; the other three
        // rows must leave everything as it was.
        QTest::addColumn<bool>("autoOpen");
        QTest::addColumn<bool>("validId");
        QTest::addColumn<bool>("opens");
        QTest::newRow("on, a note") << true << true << true;
        QTest::newRow("off, a note") << false << true << false;
        QTest::newRow("on, no id") << true << false << false;
        QTest::newRow("off, no id") << false << false << false;
    }
    void autoSelectNote()
    {
        QFETCH(bool, autoOpen);
        QFETCH(bool, validId);
        QFETCH(bool, opens);
        m_engine->setAutoOpenNoteEnabled(autoOpen);
        const QUuid id = m_engine->addNote(QStringLiteral("Новая диктовка"));
        // The history is changed on a copy and handed back whole. Index 0 is the note just added,
        // marked unread so that opening it has a visible effect.
        QList<TranscriptionItem> items = m_engine->history().toList();
        items[0].isUnread = true;
        m_engine->setHistory(items);
        // Tab first, then search: choosing a tab other than History clears the search text, so the
        // reverse order would lose it.
        m_state->chooseTab(MainTab::Settings);
        m_state->setSearchText(QStringLiteral("что-то"));

        // Handled during the emit, so the comparisons can follow directly. If the note opens, the
        // tab, search, selection and unread mark all change together; if not, none does.
        Q_EMIT AppEvents::shared().autoSelectNote(validId ? id : QUuid());
        QCOMPARE(m_state->currentTab(), opens ? MainTab::History : MainTab::Settings);
        QCOMPARE(m_state->searchText(), opens ? QString() : QStringLiteral("что-то"));
        QCOMPARE(m_state->selectedItemId(), opens ? id : QUuid());
        QCOMPARE(m_engine->history().at(0).isUnread.value_or(false), !opens);
    }

    void tabsAndNotes()
    {
        seed({ "вторая", "первая" });
        const QUuid second = idOf(QStringLiteral("вторая"));
        m_state->chooseNote(second);
        m_state->setSearchText(QStringLiteral("в"));
        m_state->chooseTab(MainTab::History); // the history tab clears the selection, keeps the search
        QVERIFY(m_state->selectedItemId().isNull());
        QCOMPARE(m_state->searchText(), QStringLiteral("в"));
        m_state->chooseNote(second);
        m_state->chooseTab(MainTab::Dashboard); // the others keep the selection, clear the search
        QCOMPARE(m_state->selectedItemId(), second);
        QVERIFY(m_state->searchText().isEmpty());

        // A new note while another is edited: the edit is saved first, then the empty note opens.
        m_state->chooseTab(MainTab::History);
        m_state->chooseNote(second);
        m_state->setEditing(true, second);
        m_state->setEditableText(QStringLiteral("вторая, исправленная"));
        // Leaves a save waiting on its timer. createNote() must write it before moving the editor
        // to the new note, or the text would be lost or land in the wrong note.
        m_state->scheduleEditSave(second);
        m_state->setSearchText(QStringLiteral("вто"));
        const QUuid created = m_state->createNote();
        // The new note takes index 0 and pushes the edited one to index 1.
        QCOMPARE(m_engine->history().at(0).id, created);
        QCOMPARE(m_engine->history().at(0).text, QString());
        QCOMPARE(m_engine->history().at(1).text, QStringLiteral("вторая, исправленная"));
        QCOMPARE(m_state->selectedItemId(), created);
        QVERIFY(m_state->isEditing());
        QCOMPARE(m_state->editingItemID(), created);
        // The new note is empty and would not match "вто", so a kept search would hide it from the
        // list.
        QVERIFY(m_state->searchText().isEmpty());
    }

    void pendingEditIsWrittenBeforeQuit()
    {
        const QUuid id = m_engine->addNote(QStringLiteral("черновик"));
        m_state->chooseNote(id);
        m_state->setEditing(true, id);
        m_state->setEditableText(QStringLiteral("черновик, дописанный"));
        m_state->scheduleEditSave(id);
        // Emits the application's signal by name without ending the program. The call is direct on
        // the same thread, so the save must be done when it returns; at a real quit no later timer
        // would run.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        QCOMPARE(m_engine->history().at(0).text, QStringLiteral("черновик, дописанный"));
    }

    void openAccountSettingsPostsOncePerCall()
    {
        QSignalSpy account(&AppEvents::shared(), &AppEvents::scrollToAccount);
        m_state->setSearchText(QStringLiteral("x"));
        m_state->openAccountSettings();
        m_state->openAccountSettings();
        QCOMPARE(m_state->currentTab(), MainTab::Settings);
        QVERIFY(m_state->searchText().isEmpty());
        // The tab has already changed, but the scroll request waits for the event loop. Both calls
        // then deliver their own signal; they are not merged into one.
        QVERIFY(account.isEmpty());
        QTRY_COMPARE(account.count(), 2);
    }

    void aboutAndFindNotifications()
    {
        QSignalSpy about(m_state.get(), &MainWindowState::showAboutSheetChanged);
        Q_EMIT AppEvents::shared().openAboutModal();
        QVERIFY(m_state->showAboutSheet());
        Q_EMIT AppEvents::shared().openAboutModal(); // again while open: nothing changes
        // The count is of actual changes, so the second request must not emit
        // showAboutSheetChanged again.
        QCOMPARE(about.count(), 1);

        // Without a chosen note the find bar does not open.
        Q_EMIT AppEvents::shared().toggleTranscriptSearch();
        QVERIFY(!m_state->isSearchBarVisible());

        const QUuid id = m_engine->addNote(QStringLiteral("Ёж, еж и ЕЖ"));
        m_state->chooseNote(id);
        Q_EMIT AppEvents::shared().findNextInTranscript(); // hidden bar: nothing
        QCOMPARE(m_state->currentMatchPosition(), 0);
        Q_EMIT AppEvents::shared().toggleTranscriptSearch();
        QVERIFY(m_state->isSearchBarVisible());
        m_state->setTranscriptSearchText(QStringLiteral("еж"));
        // Ranges are start and length in the note's own text: "Ёж" at 0, "еж" at 4, "ЕЖ" at 9.
        // Folding must not shift these offsets, since they are used on the original string.
        QCOMPARE(m_state->cachedNativeMatchRanges(), (QList<TextFolding::Range> { { 0, 2 }, { 4, 2 }, { 9, 2 } }));
        // Stepping wraps at both ends: back from match 0 goes to 2, the last of three, and forward
        // from there returns to 0.
        Q_EMIT AppEvents::shared().findPreviousInTranscript();
        QCOMPARE(m_state->currentMatchPosition(), 2);
        Q_EMIT AppEvents::shared().findNextInTranscript();
        QCOMPARE(m_state->currentMatchPosition(), 0);
        // Closing also drops the query and the matches, so the bar opens empty the next time.
        m_state->closeSearchBar();
        QVERIFY(!m_state->isSearchBarVisible());
        QVERIFY(m_state->transcriptSearchText().isEmpty());
        QVERIFY(m_state->cachedNativeMatchRanges().isEmpty());
    }

    // Typing: one save 0.4 s after the last change, with the last text; leaving the note, the tab or
    // the editor saves at once and drops the pending save.
    void autosaveDebounceAndFlush()
    {
        seed({ "вторая", "первая" });
        const QUuid first = idOf(QStringLiteral("первая"));
        const QUuid second = idOf(QStringLiteral("вторая"));
        QSignalSpy saves(m_engine.get(), &AudioCapture::historyChanged);
        m_state->chooseNote(first);
        // Choosing a note may itself change the history, for instance by marking it read, so those
        // signals are discarded before counting saves.
        saves.clear();
        m_state->beginEditing(m_engine->history().at(1));
        QVERIFY(m_state->isEditing());
        QCOMPARE(m_state->editableText(), QStringLiteral("первая"));

        // A burst of five changes: nothing is written until 0.4 s after the fifth.
        QElapsedTimer sinceLast;
        // Each pass replaces the text and restarts the wait. The clock restarts as well, so it
        // measures from the fifth change and not from the first.
        for (const char* t : { "первая,", "первая, ё", "первая, ёж", "первая, ёж\r\n", "первая, ёж\r\nx" }) {
            m_state->setEditableText(t);
            m_state->scheduleEditSave(first);
            sinceLast.start();
        }
        QVERIFY(saves.isEmpty());
        QTRY_COMPARE(saves.count(), 1);
        // A coarse timer may fire up to 5 % early: 400 ms less 20 ms gives the limit of 380.
        QVERIFY2(sinceLast.elapsed() >= 380, qPrintable(QString::number(sinceLast.elapsed()))); // coarse timer
        // The line break is stored as "\r\n", exactly as it was set, and only the fifth text is
        // written.
        QCOMPARE(m_engine->history().at(1).text, QStringLiteral("первая, ёж\r\nx"));
        QVERIFY(!m_state->hasPendingEditSave());

        // Another note chosen while a save is pending: written at once, the pending save never runs.
        m_state->setEditableText(QStringLiteral("первая, исправлено"));
        m_state->scheduleEditSave(first);
        saves.clear();
        m_state->chooseNote(second);
        QCOMPARE(m_engine->history().at(1).text, QStringLiteral("первая, исправлено"));
        QVERIFY(!m_state->hasPendingEditSave());
        QVERIFY(!m_state->isEditing());
        QCOMPARE(m_state->selectedItemId(), second);
        // The baseline for the unchanged commit below; the flush itself may emit more than one
        // change signal, so no fixed number is assumed.
        const int afterFlush = saves.count();

        // The flush writes even an unchanged text; the edit button's commit writes only a change.
        m_state->beginEditing(m_engine->history().at(0));
        // Choosing the note already shown is not leaving it, so it neither flushes nor closes the
        // editor.
        m_state->chooseNote(second); // the same note again: the editor stays open
        QVERIFY(m_state->isEditing());
        m_state->commitEditing(m_engine->history().at(0));
        QVERIFY(!m_state->isEditing());
        QCOMPARE(saves.count(), afterFlush); // unchanged: nothing written
        m_state->beginEditing(m_engine->history().at(0));
        m_state->setEditableText(QStringLiteral("вторая, дописанная"));
        m_state->scheduleEditSave(second);
        m_state->chooseTab(MainTab::Dashboard);
        QVERIFY(!m_state->isEditing());
        QVERIFY(!m_state->hasPendingEditSave());
        QCOMPARE(m_engine->history().at(0).text, QStringLiteral("вторая, дописанная"));
    }

    // The editor's text is the note's own: edits elsewhere leave "\r\n", NBSP and U+2028 as they were.
    void editorMirror_data()
    {
        // Positions are those of QTextDocument, where a paragraph break counts as one. In the note
        // "\r\n" is two characters, so the mirror has to translate between the two counts.
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("position"); // document position of the edit
        QTest::addColumn<int>("removed"); // document positions removed there
        QTest::addColumn<QString>("inserted"); // "¶" stands for a new paragraph (Enter)
        QTest::addColumn<QString>("expected");
        // Document position 2 is before "b", while in the string that is index 3. Using the
        // position as an index would put "X" between "\r" and "\n".
        QTest::newRow("typed after CRLF") << "a\r\nb" << 2 << 0 << "X"
                                          << "a\r\nXb";
        // One document position removed takes out two characters of the note.
        QTest::newRow("CRLF removed") << "a\r\nb" << 1 << 1 << ""
                                      << "ab";
        // The document holds a, b, break, c, d, break, e, f. Positions 1 to 4 are "b", the first
        // break, "c" and "d"; the second "\r\n" must survive.
        QTest::newRow("across CRLF") << "ab\r\ncd\r\nef" << 1 << 4 << "-"
                                     << "a-\r\nef";
        QTest::newRow("NBSP and LS kept") << "x\u00A0y\u2028z" << 5 << 0 << "!"
                                          << "x\u00A0y\u2028z!";
        // The space at position 4 is replaced by a new paragraph, which enters the note as a plain
        // "\n" and not as "\r\n".
        QTest::newRow("Enter") << "один два" << 4 << 1 << "¶"
                               << "один\nдва";
        // An emoji takes two UTF-16 units in the document as well, so the second one begins at 3
        // (two units plus the break) and removing it takes 2.
        QTest::newRow("surrogates") << "😀\r\n😀" << 3 << 2 << "ё"
                                    << "😀\r\nё";
        QTest::newRow("into empty") << "" << 0 << 0 << "ёж"
                                    << "ёж";
    }
    void editorMirror()
    {
        QFETCH(QString, note);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        QTextDocument document;
        document.documentLayout(); // changes are reported only once the document has a layout
        EditorTextMirror mirror;
        QObject::connect(&document, &QTextDocument::contentsChange,
            [&](int pos, int gone, int come) { mirror.apply(document, pos, gone, come); });
        document.setPlainText(note);
        // setPlainText has already reported its own change to the mirror, built from the
        // document's normalised text. The reset comes after it, so that the mirror starts from the
        // note's exact characters.
        mirror.reset(note);
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        // The edit block joins removal and insertion, so the mirror is told of a single
        // replacement, as when typing over a selection.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        if (inserted == QStringLiteral("¶"))
            cursor.insertBlock();
        else
            cursor.insertText(inserted);
        cursor.endEditBlock();
        QCOMPARE(mirror.text(), expected);
    }

    void selectionHandOff()
    {
        const QUuid id = m_engine->addNote(QStringLiteral("Привет, мир! Ёж"));
        QSignalSpy shown(m_state.get(), &MainWindowState::selectionToolbarRequested);
        QSignalSpy closed(m_state.get(), &MainWindowState::selectionToolbarCloseRequested);
        const QRect rect(100, 200, 40, 18);
        using Range = WordAlignment::Range;

        // No note shown: the toolbar only closes.
        m_state->handleNoteSelectionChange(Range { 0, 6 }, rect);
        QVERIFY(!m_state->currentSelection());
        QVERIFY(shown.isEmpty());
        QCOMPARE(closed.count(), 1);

        m_state->chooseNote(id);
        // Offsets count from the note's start: "Привет, " is eight characters, so { 8, 3 } is
        // "мир".
        m_state->handleNoteSelectionChange(Range { 8, 3 }, rect);
        QVERIFY(m_state->currentSelection());
        QCOMPARE(m_state->currentSelection()->selectedText, QStringLiteral("мир"));
        QCOMPARE(m_state->currentSelection()->fullText, QStringLiteral("Привет, мир! Ёж"));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.last().at(0).value<NoteSelection>().screenRect, rect);
        // A selection without a rectangle leaves the last one and the toolbar as they are.
        closed.clear();
        // No rectangle means there is nowhere to place the toolbar, so the whole call is ignored,
        // its new range included: the selection stays "мир" and not "Привет".
        m_state->handleNoteSelectionChange(Range { 0, 6 }, std::nullopt);
        QCOMPARE(m_state->currentSelection()->selectedText, QStringLiteral("мир"));
        QVERIFY(closed.isEmpty());
        QCOMPARE(shown.count(), 1);
        // A run of spaces is a selection like any other.
        m_state->handleNoteSelectionChange(Range { 7, 1 }, rect);
        QCOMPARE(m_state->currentSelection()->selectedText, QStringLiteral(" "));

        // Picking a template: the request carries the passage and its place in the note.
        AIPromptTemplate t;
        t.id = QStringLiteral("fix");
        t.title = QStringLiteral("Исправить");
        m_state->handleNoteSelectionChange(Range { 13, 2 }, rect);
        QSignalSpy requests(m_state.get(), &MainWindowState::aiRequestChanged);
        m_state->pickSelectionTemplate(t);
        QCOMPARE(requests.count(), 1);
        // A copy, because the next pick replaces the stored request and its id is compared with
        // this one.
        const AIActionRequest request = *m_state->aiRequest();
        QCOMPARE(request.noteID, id);
        QCOMPARE(request.noteText, QStringLiteral("Ёж"));
        QCOMPARE(request.promptTemplate, t);
        // The scope keeps the offset, the length and the full text the offset refers to, while
        // noteText holds only the passage.
        QCOMPARE(request.scope, AIScope::selection(13, 2, QStringLiteral("Привет, мир! Ёж")));
        m_state->pickSelectionTemplate(t);
        QVERIFY(m_state->aiRequest()->id != request.id); // a new sheet for every pick

        // Selections that end the hand-off: empty, not found, past the text's end; the toolbar closing.
        const QList<Range> ending { Range { 3, 0 }, Range {}, Range { 14, 2 } };
        // The note has 15 characters, so { 14, 2 } would end at 16. Every pass first makes a valid
        // selection again, so that there is something to end.
        for (const Range& r : ending) {
            m_state->handleNoteSelectionChange(Range { 0, 6 }, rect);
            closed.clear();
            m_state->handleNoteSelectionChange(r, rect);
            QVERIFY(!m_state->currentSelection());
            QCOMPARE(closed.count(), 1);
        }
        m_state->handleNoteSelectionChange(Range { 0, 6 }, rect);
        m_state->selectionToolbarClosed();
        QVERIFY(!m_state->currentSelection());
        // Removes the request left by the earlier picks; otherwise the check below could not tell
        // whether a new one was made.
        m_state->setAiRequest(std::nullopt);
        m_state->pickSelectionTemplate(t); // no selection: nothing
        QVERIFY(!m_state->aiRequest());

        // A change of note, of tab, or the start of an edit clears the selection and closes the toolbar.
        auto select = [&] { m_state->handleNoteSelectionChange(Range { 0, 6 }, rect); };
        const QList<std::function<void()>> clearing { [&] { m_state->setEditing(true, id); },
            [&] { m_state->chooseTab(MainTab::Settings); }, [&] { m_state->chooseNote(QUuid()); } };
        for (const auto& change : clearing) {
            // Restores the starting point after the previous change. The order matters: choosing
            // the History tab clears the chosen note, so the note is chosen after it, and the text
            // selected last.
            m_state->setEditing(false, {});
            m_state->chooseTab(MainTab::History);
            m_state->chooseNote(id);
            select();
            QVERIFY(m_state->currentSelection());
            closed.clear();
            change();
            QVERIFY(!m_state->currentSelection());
            // At least one close request is enough, since a change may ask for it by more than one
            // way.
            QVERIFY(!closed.isEmpty());
        }
    }

    void timingsOfTheSelectedNote()
    {
        const QUuid id = m_engine->addNote(QStringLiteral("раз два"));
        const QUuid other = m_engine->addNote(QStringLiteral("другая"));
        // Timings are read when the selection changes, so the other note is chosen in between;
        // choosing the same note twice would not be a change.
        auto reselect = [&] {
            m_state->chooseNote(other);
            m_state->chooseNote(id);
        };
        reselect();
        QVERIFY(!m_state->selectedTimings()); // no file

        m_engine->saveTimingsForNote(id, { { "раз", 0.0, 0.4 }, { "два", 0.5, 0.9 } }, 1.0);
        // The timings file is written in the background, so its presence is awaited before the
        // note is chosen again.
        QTRY_VERIFY(m_engine->timingsFileURL(id));
        reselect();
        QVERIFY(m_state->selectedTimings());
        QCOMPARE(m_state->selectedTimings()->words.size(), 2);
        QCOMPARE(m_state->selectedTimings()->duration, 1.0);

        // Times stored in milliseconds are read as seconds.
        m_engine->saveTimingsForNote(id, { { "раз", 0.0, 400 }, { "два", 500, 900 } }, 1.0);
        QTRY_VERIFY(m_engine->timingsFileURL(id));
        reselect();
        QCOMPARE(m_state->selectedTimings()->words.at(1).start, 0.5);

        // A file without words gives no timings at all, not an empty set, so callers need to test
        // only for presence.
        m_engine->saveTimingsForNote(id, {}, 1.0); // no word
        QTRY_VERIFY(m_engine->timingsFileURL(id));
        reselect();
        QVERIFY(!m_state->selectedTimings());

        m_engine->saveTimingsForNote(id, { { "раз", 0.0, 0.4 } }, 1.0);
        QTRY_VERIFY(m_engine->timingsFileURL(id));
        // Overwrites the file with JSON that is cut off. It must be treated like an absent file,
        // without keeping the timings read before.
        QFile broken(*m_engine->timingsFileURL(id));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{\"words\": [");
        broken.close();
        reselect();
        QVERIFY(!m_state->selectedTimings());
    }

    void aiActionsAndDeletion()
    {
        seed({ "вторая", "первая" });
        const QUuid first = idOf(QStringLiteral("первая"));
        const QUuid second = idOf(QStringLiteral("вторая"));
        AIPromptTemplate t;
        t.id = QStringLiteral("sum");
        m_state->chooseNote(first);
        m_state->requestWholeNoteAction(m_engine->history().at(1), t);
        // Copied so that its id can be compared after the second request, which has the same note
        // and template but must still be new.
        const AIActionRequest once = *m_state->aiRequest();
        QCOMPARE(once.scope, AIScope::wholeNote());
        QCOMPARE(once.noteText, QStringLiteral("первая"));
        m_state->requestWholeNoteAction(m_engine->history().at(1), t);
        QVERIFY(m_state->aiRequest()->id != once.id);

        // A note made from an answer: listed (search cleared), selected and read.
        const QUuid made = m_engine->addNote(QStringLiteral("ответ"));
        // A search that matches nothing would hide the new note, so openNewNote() has to clear it.
        m_state->setSearchText(QStringLiteral("нет такого"));
        m_state->openNewNote(made);
        QCOMPARE(m_state->selectedItemId(), made);
        QVERIFY(m_state->searchText().isEmpty());
        QVERIFY(!m_engine->history().at(0).isUnread.value_or(false));

        // Deleting: nothing until confirmed; the shown note goes with the selection; a missing one is silent.
        QSignalSpy played(&LuxurySoundSynth::shared(), &LuxurySoundSynth::played);
        m_engine->setSoundEnabled(true);
        m_state->chooseNote(first);
        m_state->askToDelete(first);
        QVERIFY(m_state->showingDeleteAlert());
        QCOMPARE(m_engine->history().size(), 3);
        m_state->setShowingDeleteAlert(false); // cancelled
        QCOMPARE(m_engine->history().size(), 3);
        m_state->askToDelete(first);
        // The alert closes before the confirmation arrives, so closing it must not forget which
        // note was asked about.
        m_state->setShowingDeleteAlert(false);
        m_state->deleteConfirmed();
        QCOMPARE(texts(m_engine->history()), (QStringList { "ответ", "вторая" }));
        QVERIFY(m_state->selectedItemId().isNull());
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.at(0).at(0).value<LuxurySoundSynth::Sound>(), LuxurySoundSynth::Sound::Delete);
        // The note is no longer in the history, so the second confirmation neither removes another
        // one nor plays the sound.
        m_state->deleteConfirmed(); // already gone
        QCOMPARE(m_engine->history().size(), 2);
        QCOMPARE(played.count(), 1);

        m_state->chooseNote(made);
        m_engine->setSoundEnabled(false);
        m_state->askToDelete(second);
        m_state->deleteConfirmed();
        QCOMPARE(texts(m_engine->history()), QStringList { "ответ" });
        QCOMPARE(m_state->selectedItemId(), made); // another note was shown: it stays
        // This deletion did happen but with sound off, so the count stays at the one from before.
        QCOMPARE(played.count(), 1);
    }
};

QTEST_MAIN(TstMainWindowState)
#include "tst_main_window_state.moc"

#include "common/AppEvents.h"
#include "dictation/AudioCapture.h"
#include "interface/main_window/model/HistoryListModel.h"
#include "interface/main_window/model/HistorySearch.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/LoopbackHttpServer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList texts(const NoteList& items)
{
    QStringList out;
    for (const TranscriptionItem& item : items)
        out << item.text;
    return out;
}

} // namespace

class TstMainWindowState : public QObject {
    Q_OBJECT
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<MainWindowState> m_state;
    // The release feed of the update check that activation asks for: never outside.
    LoopbackHttpServer m_releases;

    HistorySearch& search() { return m_state->search(); }
    // Adds notes so that the history lists them in the given order (newest first).
    void seed(const QStringList& newestFirst)
    {
        for (qsizetype i = newestFirst.size() - 1; i >= 0; --i)
            m_engine->addNote(newestFirst.at(i));
    }
    // Types `text` one character at a time, as keystrokes arrive.
    void type(const QString& text)
    {
        for (qsizetype i = 1; i <= text.size(); ++i)
            search().setSearchText(text.left(i));
    }
    QUuid idOf(const QString& text) const
    {
        for (const TranscriptionItem& item : m_engine->history())
            if (item.text == text)
                return item.id;
        return {};
    }

private Q_SLOTS:
    void initTestCase() { qputenv("BRIMVEL_RELEASE_API_URL", m_releases.baseUrl().toUtf8()); }
    void init()
    {
        m_engine = std::make_unique<AudioCapture>();
        m_engine->clearAllHistory();
        m_state = std::make_unique<MainWindowState>(*m_engine);
    }
    void cleanup()
    {
        m_state.reset();
        m_engine->flushHistory();
        m_engine.reset();
    }

    void debouncedSearchRunsOnceForTheLastText()
    {
        seed({ "Купить ёлку", "Ёжики в тумане", "Позвонить маме", "ЁЖИКИ и йод" });
        QSignalSpy started(&search(), &HistorySearch::searchStarted);
        type(QStringLiteral("ежики")); // five keystrokes within the pause
        search().setSearchText(QStringLiteral("ежики")); // the same text again schedules nothing more
        QVERIFY(search().isSearching());
        QVERIFY(started.isEmpty());
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("ежики"));
        QCOMPARE(texts(search().filteredResults()), (QStringList { "Ёжики в тумане", "ЁЖИКИ и йод" }));
        QCOMPARE(texts(search().displayedHistory()), texts(search().filteredResults()));

        // Clearing shows the whole history at once.
        search().setSearchText(QString());
        QVERIFY(!search().isSearching());
        QVERIFY(search().filteredResults().isEmpty());
        QCOMPARE(search().displayedHistory().size(), 4);
    }

    void foldingCases_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("capitals find small letters") << "ПРИВЕТ" << QStringList { "привет, мир", "Привет!" };
        QTest::newRow("no accent finds accent") << "cafe" << QStringList { "Café au lait" };
        QTest::newRow("й = и") << "мои" << QStringList { "Мой дом" };
        QTest::newRow("trailing space is kept") << "привет " << QStringList {};
        QTest::newRow("only spaces") << "  " << QStringList { "два  пробела" };
        QTest::newRow("no match") << "xyz" << QStringList {};
    }
    void foldingCases()
    {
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
        qsizetype resultsAtDrop = -1;
        connect(&search(), &HistorySearch::resultDropped, this, [&] {
            searchingAtDrop = search().isSearching();
            resultsAtDrop = search().filteredResults().size();
        });
        search().setSearchText(QStringLiteral("кот"));
        // A search for "кот" runs and, before its result is handed back, the text changes.
        search().performSearch(QStringLiteral("кот"));
        search().setSearchText(QStringLiteral("кош"));
        QTRY_COMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("кот"));
        QVERIFY(searchingAtDrop);
        QCOMPARE(resultsAtDrop, 0);
        QTRY_VERIFY(!search().isSearching());
        QCOMPARE(texts(search().filteredResults()), QStringList { "кошка" });

        // Emptied while a search runs: the late result is dropped and the whole history stays listed.
        search().performSearch(QStringLiteral("кош"));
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

        m_engine->deleteItem(0); // "кот первый"
        QTRY_COMPARE(texts(search().filteredResults()), QStringList { "кот второй" });
        m_engine->addNote(QStringLiteral("новый кот"));
        QTRY_COMPARE(texts(search().filteredResults()), (QStringList { "новый кот", "кот второй" }));
        // An edited note is folded afresh.
        m_engine->replaceNoteText(idOf(QStringLiteral("собака")), QStringLiteral("Кот-собака"));
        QTRY_COMPARE(texts(search().filteredResults()), (QStringList { "новый кот", "Кот-собака", "кот второй" }));
    }

    void listModelChanges()
    {
        HistoryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        seed({ "б", "а" });
        model.setItems(m_engine->history());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted),
            removed(&model, &QAbstractItemModel::rowsRemoved), changed(&model, &QAbstractItemModel::dataChanged),
            reset(&model, &QAbstractItemModel::modelReset);

        m_engine->addNote(QStringLiteral("в"));
        model.setItems(m_engine->history());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        m_engine->deleteItem(1);
        model.setItems(m_engine->history());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        m_engine->replaceNoteText(idOf(QStringLiteral("а")), QStringLiteral("а!"));
        model.setItems(m_engine->history());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.data(model.index(1)).toString(), QStringLiteral("а!"));

        model.setSelectedId(idOf(QStringLiteral("в")));
        QVERIFY(model.data(model.index(0), HistoryListModel::SelectedRole).toBool());
        QVERIFY(!model.data(model.index(1), HistoryListModel::SelectedRole).toBool());
        model.setItems({});
        QCOMPARE(reset.count(), 1);
    }

    void autoSelectNote_data()
    {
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
        QList<TranscriptionItem> items = m_engine->history().toList();
        items[0].isUnread = true;
        m_engine->setHistory(items);
        m_state->chooseTab(MainTab::Settings);
        m_state->setSearchText(QStringLiteral("что-то"));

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
        m_state->scheduleEditSave(second);
        m_state->setSearchText(QStringLiteral("вто"));
        const QUuid created = m_state->createNote();
        QCOMPARE(m_engine->history().at(0).id, created);
        QCOMPARE(m_engine->history().at(0).text, QString());
        QCOMPARE(m_engine->history().at(1).text, QStringLiteral("вторая, исправленная"));
        QCOMPARE(m_state->selectedItemId(), created);
        QVERIFY(m_state->isEditing());
        QCOMPARE(m_state->editingItemID(), created);
        QVERIFY(m_state->searchText().isEmpty());
    }

    void pendingEditIsWrittenBeforeQuit()
    {
        const QUuid id = m_engine->addNote(QStringLiteral("черновик"));
        m_state->chooseNote(id);
        m_state->setEditing(true, id);
        m_state->setEditableText(QStringLiteral("черновик, дописанный"));
        m_state->scheduleEditSave(id);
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
        QVERIFY(account.isEmpty());
        QTRY_COMPARE(account.count(), 2);
    }

    void aboutAndFindNotifications()
    {
        QSignalSpy about(m_state.get(), &MainWindowState::showAboutSheetChanged);
        Q_EMIT AppEvents::shared().openAboutModal();
        QVERIFY(m_state->showAboutSheet());
        Q_EMIT AppEvents::shared().openAboutModal(); // again while open: nothing changes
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
        QCOMPARE(m_state->cachedNativeMatchRanges(), (QList<TextFolding::Range> { { 0, 2 }, { 4, 2 }, { 9, 2 } }));
        Q_EMIT AppEvents::shared().findPreviousInTranscript();
        QCOMPARE(m_state->currentMatchPosition(), 2);
        Q_EMIT AppEvents::shared().findNextInTranscript();
        QCOMPARE(m_state->currentMatchPosition(), 0);
        m_state->closeSearchBar();
        QVERIFY(!m_state->isSearchBarVisible());
        QVERIFY(m_state->transcriptSearchText().isEmpty());
        QVERIFY(m_state->cachedNativeMatchRanges().isEmpty());
    }
};

QTEST_MAIN(TstMainWindowState)
#include "tst_main_window_state.moc"

#include "Screenshot.h"
#include "app/AppTranslator.h"
#include "app/update/UpdateController.h"
#include "common/AppEvents.h"
#include "common/Appearance.h"
#include "common/Preferences.h"
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/DashboardView.h"
#include "common/Paths.h"
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"
#include "dictation/Recorder.h"
#include "dictation/NotesStore.h"
#include "interface/kit/UICard.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/FileDropOverlay.h"
#include "interface/main_window/HeroActionRow.h"
#include "interface/main_window/HistoryCard.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/SidebarTabButton.h"
#include "interface/main_window/SidebarView.h"
#include "interface/main_window/WelcomePane.h"
#include "interface/main_window/model/DroppedFiles.h"
#include "interface/main_window/model/HistoryListModel.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/AnsweringFilePanels.h"
#include "support/AudioCaptureTestAccess.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingFeedback.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Types text into a field one key event at a time (Cyrillic through QTest::keyClicks aborts).
void typeInto(QWidget* field, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

QMimeData* filesMime(const QList<QUrl>& urls)
{
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
    // What the engine told the shell (sounds among it), the file panel it asked, and the update check
    // the window asks for on becoming active.
    std::unique_ptr<RecordingFeedback> m_feedback;
    AnsweringFilePanels m_panels;
    std::unique_ptr<UpdateController> m_updates;
    // The dashboard tab reads the application's statistics store.
    std::unique_ptr<DashboardStatsStore> m_dashboard;
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<ContentView> m_view;
    QTemporaryDir m_files;
    // The release feed: every update check of this test program goes here, never outside.
    LoopbackHttpServer m_releases;

    MainWindowState& state() { return m_view->state(); }

    // A new engine and window over `models` (none: the engine follows no store), as at a launch.
    void relaunch(ModelStore* models)
    {
        m_view.reset();
        m_engine->flushHistory();
        m_engine.reset();
        m_feedback = std::make_unique<RecordingFeedback>();
        m_engine = std::make_unique<AudioCapture>(EngineLinks { .feedback = m_feedback.get(),
            .filePanels = &m_panels,
            .updates = m_updates.get(),
            .models = models });
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn 🌐"); });
        m_view->resize(990, 710);
    }
    SidebarView* sidebar() { return m_view->sidebar(); }

    void seed()
    {
        const struct {
            const char* date;
            const char* text;
            const char* duration;
            bool unread;
        } notes[] = {
            { "16.12.2024, 17:05",
                "Созвон с командой: обсудили релиз, решили перенести демо на пятницу. Ёлка в офисе — за Машей, "
                "подарки — за Петей. Надо ещё раз проверить отчёт перед отправкой.",
                "4 мин", true },
            { "15.12.2024, 09:12", "Купить молоко, хлеб и яйца", "8 сек", false },
            { "02.11.2024, 21:40", "Идея для статьи: как локальное распознавание речи меняет работу с заметками.",
                "1 мин", false },
            { "вчера", "", "—", false },
        };
        QList<TranscriptionItem> items;
        for (const auto& n : notes) {
            TranscriptionItem item;
            item.id = QUuid::createUuid();
            item.date = QString::fromUtf8(n.date);
            item.text = QString::fromUtf8(n.text);
            item.duration = QString::fromUtf8(n.duration);
            if (n.unread)
                item.isUnread = true;
            items << item;
        }
        m_engine->setHistory(items);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        qputenv("BRIMVEL_RELEASE_API_URL", m_releases.baseUrl().toUtf8());
        qputenv("BRIMVEL_RELEASE_OWNER", "brimvel");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "brimvel");
        // The stand-in speech tools, so the status reads "Готов к работе".
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_TEST_FIXTURES "/speech"));
        // The window as a Russian user sees it: the string table and the locale of dates.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
    void init()
    {
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_feedback = std::make_unique<RecordingFeedback>();
        m_updates = std::make_unique<UpdateController>();
        m_dashboard = std::make_unique<DashboardStatsStore>();
        DashboardStatsStore::setShared(m_dashboard.get());
        m_engine = std::make_unique<AudioCapture>(
            EngineLinks { .feedback = m_feedback.get(), .filePanels = &m_panels, .updates = m_updates.get() });
        m_engine->clearAllHistory();
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn 🌐"); });
        m_view->resize(990, 710);
    }
    void cleanup()
    {
        m_view.reset();
        AudioCaptureTestAccess::setIsProcessingFile(*m_engine, false);
        m_engine->flushHistory();
        m_engine.reset();
        m_updates.reset();
        DashboardStatsStore::setShared(nullptr);
        m_dashboard.reset();
        m_feedback.reset();
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        Appearance::shared().setOverride(dark ? Appearance::Scheme::Dark : Appearance::Scheme::Light);
        seed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("main_window_welcome_") + suffix).isEmpty());

        state().chooseNote(m_engine->history().at(1).id);
        state().setSearchText(QStringLiteral("ё"));
        QTRY_VERIFY(!state().search().isSearching());
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("main_window_search_") + suffix).isEmpty());

        state().setFileDropTargeted(true);
        QTRY_VERIFY(m_view->dropOverlay()->isVisible());
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(m_view->dropOverlay()->graphicsEffect());
        QVERIFY(fade);
        QTRY_COMPARE(fade->opacity(), 1.0); // the picture after the fade-in
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("main_window_drop_") + suffix).isEmpty());
        state().setFileDropTargeted(false);
        QTRY_VERIFY(!m_view->dropOverlay()->isVisible());
    }

    void englishScreenshot()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Right Ctrl"); });
        m_view->resize(990, 710);
        seed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QCOMPARE(m_view->welcomePane()->transcribeRow()->badge(), QStringLiteral("Ctrl+O"));
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("main_window_welcome_english")).isEmpty());
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    // At start the window shows at once, with placeholder cards while the stored notes are read; the notes
    // replace them when they are in.
    void storedNotesReplaceThePlaceholders()
    {
        seed();
        m_engine->flushHistory();
        m_view.reset();
        m_engine = std::make_unique<AudioCapture>(
            EngineLinks { .feedback = m_feedback.get(), .filePanels = &m_panels, .updates = m_updates.get() });
        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn 🌐"); });
        m_view->resize(990, 710);
        m_view->show();
        QVERIFY(m_engine->notes().isLoadingHistory());
        QCOMPARE(sidebar()->listFace(), 0);
        QTRY_COMPARE(sidebar()->listFace(), 2);
        QCOMPARE(sidebar()->listView()->model()->rowCount(), 4);
    }

    void listAndSearchInTheSidebar()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QCOMPARE(sidebar()->listFace(), 1);
        QCOMPARE(sidebar()->emptyText(), QStringLiteral("История пуста"));
        seed();
        QCOMPARE(sidebar()->listFace(), 2);
        QListView* list = sidebar()->listView();
        QVERIFY(list->uniformItemSizes());
        QCOMPARE(list->model()->rowCount(), 4);

        // A click on a card opens the note and marks it read.
        const QRect first = list->visualRect(list->model()->index(0, 0));
        auto* delegate = qobject_cast<HistoryCardDelegate*>(list->itemDelegate());
        QVERIFY(delegate);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(delegate->pressedRow(), 0); // the pressed look while the button is down
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(delegate->pressedRow(), -1);
        QCOMPARE(state().selectedItemId(), m_engine->history().at(0).id);
        QVERIFY(!m_engine->history().at(0).isUnread.value_or(false));
        QCOMPARE(m_view->currentPane()->objectName(), QStringLiteral("notePane"));

        // Typing: skeletons and the spinner while the search waits, then the matches.
        QLineEdit* field = sidebar()->searchField();
        QSignalSpy started(&state().search(), &HistorySearch::searchStarted);
        typeInto(field, QStringLiteral("ЕЛКА"));
        QCOMPARE(state().searchText(), QStringLiteral("ЕЛКА"));
        QCOMPARE(sidebar()->listFace(), 0);
        QTRY_COMPARE(sidebar()->listFace(), 2);
        QCOMPARE(started.count(), 1);
        QCOMPARE(list->model()->rowCount(), 1);
        typeInto(field, QStringLiteral("ЩЩ"));
        QTRY_COMPARE(sidebar()->listFace(), 1);
        QCOMPARE(sidebar()->emptyText(), QStringLiteral("Ничего не найдено"));
        // The clear button empties the field and lists the whole history at once.
        state().setSearchText(QString());
        QCOMPARE(field->text(), QString());
        QCOMPARE(sidebar()->listFace(), 2);
        QCOMPARE(list->model()->rowCount(), 4);

        // The history tab clears the selection: the welcome pane returns.
        sidebar()->tabButton(int(MainTab::History))->click();
        QCOMPARE(m_view->currentPane(), static_cast<QWidget*>(m_view->welcomePane()));
        // The dashboard tab: a new view each time the tab is selected.
        sidebar()->tabButton(int(MainTab::Dashboard))->click();
        QPointer<QWidget> dashboard = m_view->currentPane();
        QVERIFY(qobject_cast<DashboardView*>(dashboard.data()));
        QVERIFY(dashboard->isVisible());
        sidebar()->tabButton(int(MainTab::Settings))->click();
        sidebar()->tabButton(int(MainTab::Dashboard))->click();
        QVERIFY(qobject_cast<DashboardView*>(m_view->currentPane()));
        QVERIFY(m_view->currentPane() != dashboard);
        QTRY_VERIFY(!dashboard);
        sidebar()->tabButton(int(MainTab::Settings))->click();
        QVERIFY(sidebar()->tabButton(int(MainTab::Settings))->isActive());
        QVERIFY(!sidebar()->listView()->isVisible());
        QCOMPARE(m_view->currentPane()->objectName(), QStringLiteral("settingsPane"));

        // "AutoSelectNote" brings the history tab back with the new note open.
        const QUuid id = m_engine->addNote(QStringLiteral("Новая диктовка"));
        Q_EMIT AppEvents::shared().autoSelectNote(id);
        QVERIFY(sidebar()->listView()->isVisible());
        QCOMPARE(m_view->currentPane()->objectName(), QStringLiteral("notePane"));
        // Deleting the shown note brings the welcome pane back.
        m_engine->deleteItem(0);
        QCOMPARE(m_view->currentPane(), static_cast<QWidget*>(m_view->welcomePane()));

        // The footer follows the recording state.
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Готов к работе"));
        AudioCaptureTestAccess::setIsRecording(*m_engine, true);
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Запись..."));
        AudioCaptureTestAccess::setIsRecording(*m_engine, false);
    }

    // While the chosen model cannot run, the status names what is missing from the launch on, and the hot
    // key and an import show that in the capsule at once instead of recording or converting.
    void statusNamesWhatIsMissing_data()
    {
        QTest::addColumn<QStringList>("present"); // the files in the resources folder
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("warning"); // what the capsule was told
        const QStringList gigaAM { QStringLiteral("transcribe-cli"), QStringLiteral("gigaam.gguf") };
        QTest::newRow("no transcribe-cli") << QStringList { QStringLiteral("gigaam.gguf") } << "ru_giga"
                                           << "Не найден transcribe-cli" << "missingTool transcribe-cli";
        QTest::newRow("no gigaam.gguf") << QStringList { QStringLiteral("transcribe-cli") } << "ru_giga"
                                        << "Нет модели gigaam.gguf" << "missingModel gigaam.gguf";
        QTest::newRow("no whisper-cli") << gigaAM << "en_turbo" << "Не найден whisper-cli" << "missingTool whisper-cli";
        QTest::newRow("Whisper model not downloaded") << QStringList { QStringLiteral("whisper-cli") } << "en_turbo"
                                                      << "Модель не скачана" << "modelNotDownloaded";
        QTest::newRow("no model chosen") << gigaAM << "retired_model" << "Модель не выбрана" << "missingModel";
    }
    void statusNamesWhatIsMissing()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, model);
        QFETCH(QString, status);
        QFETCH(QString, warning);
        QTemporaryDir resources;
        for (const QString& name : present) {
            QFile file(resources.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A tool only counts when it can be run.
            if (name.endsWith(QLatin1String("-cli")))
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        qputenv("BRIMVEL_RESOURCES_DIR", resources.path().toLocal8Bit());
        ModelStore models;
        models.setActiveModelID(model);
        // The launch: the engine and the window are built now.
        relaunch(&models);
        m_view->show();
        QCOMPARE(sidebar()->statusText(), status);

        m_engine->toggleRecording();
        QCOMPARE(m_feedback->warning, warning);
        QCOMPARE(m_feedback->capsuleCalls.size(), 1);
        QVERIFY(!m_engine->isRecording());
        QVERIFY(!m_engine->recorder().isCapturing());

        m_feedback->warning.clear();
        QFile media(m_files.filePath(QStringLiteral("talk.wav")));
        QVERIFY(media.open(QIODevice::WriteOnly));
        media.close();
        m_engine->importFiles({ QUrl::fromLocalFile(media.fileName()) });
        QCOMPARE(m_feedback->warning, warning);
        QVERIFY(!m_engine->isProcessingFile());
        QCOMPARE(m_feedback->capsuleCalls.size(), 2); // no "showProcessing": nothing was converted

        // The stand-in tools in place and the built-in model chosen: ready, without a dictation tried.
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_TEST_FIXTURES "/speech"));
        models.setActiveModelID(QStringLiteral("ru_giga"));
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Готов к работе"));
        relaunch(nullptr);
    }

    // Choosing another model tells at once whether it can run.
    void statusFollowsTheChosenModel()
    {
        ModelStore models;
        models.setActiveModelID(QStringLiteral("ru_giga"));
        relaunch(&models);
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Готов к работе"));
        QSignalSpy changed(m_engine.get(), &AudioCapture::speechToolsWarningChanged);
        models.setActiveModelID(QStringLiteral("en_medium"));
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Модель не скачана"));
        QVERIFY(!Screenshot::save(sidebar(), QStringLiteral("sidebar_model_not_downloaded")).isEmpty());
        // The download done (its file in the Models folder), the store tells its views.
        QFile downloaded(Paths::modelsDir() + QStringLiteral("/ggml-medium-q5_0.bin"));
        QVERIFY(downloaded.open(QIODevice::WriteOnly));
        downloaded.close();
        models.setActiveModelID(QStringLiteral("en_medium"));
        QCOMPARE(sidebar()->statusText(), QStringLiteral("Готов к работе"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(downloaded.remove());
        models.setActiveModelID(QStringLiteral("ru_giga"));
        relaunch(nullptr);
    }

    void ctrlEscapeClosesTheTranscriptFind()
    {
        seed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        state().chooseNote(m_engine->history().at(0).id);
        Q_EMIT AppEvents::shared().toggleTranscriptSearch();
        QVERIFY(state().isSearchBarVisible());
        QTest::keyClick(m_view.get(), Qt::Key_Escape); // plain Escape is not bound
        QVERIFY(state().isSearchBarVisible());
        QTest::keyClick(m_view.get(), Qt::Key_Escape, Qt::ControlModifier);
        QVERIFY(!state().isSearchBarVisible());
        QTest::keyClick(m_view.get(), Qt::Key_Escape, Qt::ControlModifier); // without a bar: nothing
        QVERIFY(!state().isSearchBarVisible());
    }

    // The welcome card and a note's card take the same place: picking a note does not move the card.
    void cardsKeepTheirPlace()
    {
        seed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        auto cardRect = [this](QWidget* pane) {
            auto* card = pane->findChild<UICard*>();
            return card ? QRect(card->mapTo(m_view.get(), QPoint(0, 0)), card->size()) : QRect();
        };
        const QRect welcome = cardRect(m_view->welcomePane());
        QVERIFY(welcome.isValid());
        state().chooseNote(m_engine->history().at(1).id);
        QTRY_VERIFY(m_view->notePane()->isVisible());
        QCOMPARE(cardRect(m_view->notePane()), welcome);
        // 20 px from the pane's edges: the window's right and bottom edges, the sidebar's divider.
        QCOMPARE(m_view->width() - welcome.right() - 1, 20);
        QCOMPARE(m_view->height() - welcome.bottom() - 1, 20);
        QCOMPARE(welcome.top(), 20);
    }

    void welcomePaneActions()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        WelcomePane* pane = m_view->welcomePane();
        QCOMPARE(pane->dictateRow()->badge(), QStringLiteral("Fn 🌐"));

        m_panels.mediaFilters.clear();
        pane->transcribeRow()->click();
        QCOMPARE(m_panels.mediaFilters.size(), 1);

        // While a file is imported both main actions only play the cancel sound.
        QList<EngineFeedback::Sound>& played = m_feedback->sounds;
        played.clear();
        AudioCaptureTestAccess::setIsProcessingFile(*m_engine, true);
        pane->dictateRow()->click();
        pane->transcribeRow()->click();
        QCOMPARE(played.count(), 2);
        QCOMPARE(played.at(0), EngineFeedback::Sound::Cancel);
        QVERIFY(!m_engine->isRecording());
        AudioCaptureTestAccess::setIsProcessingFile(*m_engine, false);

        QSignalSpy account(&AppEvents::shared(), &AppEvents::scrollToAccount);
        state().setSearchText(QStringLiteral("x"));
        pane->planRow()->click();
        QCOMPARE(state().currentTab(), MainTab::Settings);
        QVERIFY(state().searchText().isEmpty());
        QTRY_COMPARE(account.count(), 1);
    }

    void becomingActiveAsksForAnUpdateCheck()
    {
        m_releases.route("*", "*", LoopbackHttpServer::Response::json("{}", 404));
        LoopbackHttpServer& server = m_releases;
        Preferences::shared().remove(QStringLiteral("lastUpdateCheckAt")); // no recent check to reuse
        // The platform's switch to active, as the application object announces it.
        auto announce = [](Qt::ApplicationState state) {
            return QMetaObject::invokeMethod(
                qApp, "applicationStateChanged", Qt::DirectConnection, Q_ARG(Qt::ApplicationState, state));
        };
        server.clearRequests();
        QVERIFY(announce(Qt::ApplicationInactive));
        QCoreApplication::processEvents();
        QCOMPARE(server.requestCount(), 0);
        QVERIFY(announce(Qt::ApplicationActive));
        QVERIFY(server.waitForRequests(1));
        QVERIFY(server.requests().constFirst().path.contains("/releases"));
    }

    void historyListByKeyboard()
    {
        seed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        QListView* list = sidebar()->listView();
        QCOMPARE(list->model()->rowCount(), 4);
        auto noteAt = [&](int row) { return m_engine->history().at(row).id; };

        // Tab from the search field reaches the list; the keys walk it and choose the notes, each
        // marked read as a click would.
        sidebar()->searchField()->setFocus();
        QTest::keyClick(sidebar()->searchField(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(m_engine->history().at(0).isUnread.value_or(false));
        const struct {
            Qt::Key key;
            int row;
        } walk[] = { { Qt::Key_Down, 0 }, { Qt::Key_Down, 1 }, { Qt::Key_Up, 0 }, { Qt::Key_Up, 0 }, { Qt::Key_End, 3 },
            { Qt::Key_Down, 3 }, { Qt::Key_Home, 0 }, { Qt::Key_PageDown, 3 }, { Qt::Key_PageUp, 0 } };
        for (const auto& step : walk) {
            QTest::keyClick(list, step.key);
            QCOMPARE(state().selectedItemId(), noteAt(step.row));
            QCOMPARE(QApplication::focusWidget(), list);
        }
        QVERIFY(!m_engine->history().at(0).isUnread.value_or(false));
        QCOMPARE(m_view->currentPane(), static_cast<QWidget*>(m_view->notePane()));

        // A click on a card chooses it and leaves the keys with the list, not with the note's text.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(state().selectedItemId(), noteAt(2));
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(state().selectedItemId(), noteAt(3));

        // Tab moves on from the list and chooses nothing.
        QTest::keyClick(list, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != list);
        QCOMPARE(state().selectedItemId(), noteAt(3));
    }

    void drops()
    {
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(QDir(m_files.path()).mkdir(QStringLiteral("folder")));
        const QUrl audio = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("a.mp3")));
        const QUrl video = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("b.mp4")));
        const QUrl third = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("c.wav")));
        const QUrl folder = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("folder")));

        // Files keep the order of the drag; other kinds of URL are left out.
        std::unique_ptr<QMimeData> three(
            filesMime({ third, audio, QUrl(QStringLiteral("https://example.com/x.mp3")), video }));
        QCOMPARE(DroppedFiles::localFileUrls(three.get()), (QList<QUrl> { third, audio, video }));

        QList<EngineFeedback::Sound>& played = m_feedback->sounds;
        auto dragEnter = [&](QMimeData* mime) {
            QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view.get(), &enter);
            return enter.isAccepted();
        };
        auto drop = [&](QMimeData* mime) {
            QDropEvent event(QPointF(500, 300), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_view.get(), &event);
            return event.isAccepted();
        };

        // Text alone, or a web address, does not target the window.
        QMimeData text;
        text.setText(QStringLiteral("просто текст"));
        QVERIFY(!dragEnter(&text));
        QVERIFY(!state().isFileDropTargeted());
        QVERIFY(!drop(&text));
        std::unique_ptr<QMimeData> web(filesMime({ QUrl(QStringLiteral("https://example.com/talk.mp3")) }));
        QVERIFY(!dragEnter(web.get()));

        // A folder alone is accepted, handed on, and the import keeps nothing: no sound, no work.
        std::unique_ptr<QMimeData> onlyFolder(filesMime({ folder }));
        QVERIFY(dragEnter(onlyFolder.get()));
        QVERIFY(state().isFileDropTargeted());
        QTRY_VERIFY(m_view->dropOverlay()->isVisible());
        QVERIFY(drop(onlyFolder.get()));
        QVERIFY(!state().isFileDropTargeted());
        QCoreApplication::processEvents(); // the queued hand-off to the import
        QVERIFY(!m_engine->isProcessingFile());
        QCOMPARE(played.count(), 0);

        // Files together with text, while an import runs: accepted, handed to the import, which
        // refuses them with the cancel sound.
        AudioCaptureTestAccess::setIsProcessingFile(*m_engine, true);
        std::unique_ptr<QMimeData> mixed(filesMime({ audio, folder }));
        mixed->setText(QStringLiteral("и текст"));
        QVERIFY(dragEnter(mixed.get()));
        QVERIFY(drop(mixed.get()));
        QCOMPARE(played.count(), 0); // the drop returns before the import is asked
        QTRY_COMPARE(played.count(), 1);
        QCOMPARE(played.at(0), EngineFeedback::Sound::Cancel);
        QTRY_VERIFY(!m_view->dropOverlay()->isVisible());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"

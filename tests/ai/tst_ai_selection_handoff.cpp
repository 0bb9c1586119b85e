/*
 * Follows a passage from the note pane to its replacement. Moving the text cursor sets the
 * selection in the window state, which brings up the shared toolbar; clicking a row puts a request
 * into the state, and the pane opens a result sheet that writes the answer into the engine's note.
 * initTestCase() builds one window and one note for both tests, with no reset between them. The
 * second test changes the note's text, so it has to stay last.
 */
#include "ai/AICache.h"
#include "ai/AIProviderPreset.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/PromptStore.h"
#include "ai/ui/AIResultSheet.h"
#include "ai/ui/AISelectionToolbarBinding.h"
#include "ai/ui/AISelectionToolbarPresenter.h"
#include "ai/ui/AISelectionToolbarRow.h"
#include "app/AppTranslator.h"
#include "app/LuxurySoundSynth.h"
#include "common/Appearance.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/NativeTextView.h"
#include "interface/main_window/NoteAIActions.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/model/MainWindowState.h"
#include "support/LoopbackHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextCursor>
#include <QtTest>

using Response = LoopbackHttpServer::Response;

// From a selection in the note pane's transcript to the answer in the note: the toolbar beside the
// selection, a pick, the result sheet against a loopback chat server, "Заменить выделение".
class TstAISelectionHandoff : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AIService> m_service;
    std::unique_ptr<AIProviderStore> m_provider;
    std::unique_ptr<AICache> m_cache;
    std::unique_ptr<PromptStore> m_prompts;
    std::unique_ptr<LuxurySoundSynth> m_sounds;
    std::unique_ptr<AudioCapture> m_engine;
    // Declared after the engine it refers to, so it is destroyed first. The state and the pane
    // used below belong to it and are valid just as long.
    std::unique_ptr<ContentView> m_view;
    QUuid m_note;

    MainWindowState& state() { return m_view->state(); }
    NoteDetailPane* pane() { return m_view->notePane(); }
    // The toolbar is shared by the whole process and not owned by this fixture, so
    // cleanupTestCase() has to close it.
    static AISelectionToolbarPresenter& toolbar() { return AISelectionToolbarPresenter::shared(); }

    QString noteText() const
    {
        for (const TranscriptionItem& n : m_engine->history())
            if (n.id == m_note)
                return n.text.toString();
        return {};
    }

    // The first setPosition() moves both ends of the cursor and the second moves one, so the end
    // is exclusive: 8 and 11 select three characters, and equal values give an empty selection.
    // Setting the cursor on the view sends the change on to the window state.
    void select(qsizetype from, qsizetype to)
    {
        QTextCursor c = pane()->textView()->textCursor();
        c.setPosition(int(from));
        c.setPosition(int(to), QTextCursor::KeepAnchor);
        pane()->textView()->setTextCursor(c);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_preferences = std::make_unique<Preferences>(qEnvironmentVariable("XDG_CONFIG_HOME") + "/test-prefs.json");
        m_service = std::make_unique<AIService>(AIService::Limits {});
        m_provider = std::make_unique<AIProviderStore>(*m_preferences, *m_service, [] { return QString(); });
        m_provider->setProviderID(AIProviderPresets::ollamaID);
        m_provider->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));
        m_provider->setModel(QStringLiteral("m-1"));
        m_cache = std::make_unique<AICache>();
        m_prompts = std::make_unique<PromptStore>(*m_cache);
        m_sounds = std::make_unique<LuxurySoundSynth>();
        m_engine = std::make_unique<AudioCapture>();
        m_engine->clearAllHistory();
        m_note = m_engine->addNote(QStringLiteral("Привет, мир! Как дела?"));

        m_view = std::make_unique<ContentView>(*m_engine, [] { return QStringLiteral("Fn"); });
        AIResultSheet::Services services;
        services.session = { m_service.get(), m_provider.get(), m_cache.get(), m_engine.get() };
        services.sounds = m_sounds.get();
        NoteAIActions actions;
        actions.prompts = m_prompts.get();
        actions.resultSheet = AIResultSheet::factory(services);
        m_view->setAIActions(actions);
        // Connects the selection in the window state with the toolbar, which takes its rows from
        // the prompt store.
        AISelectionToolbarBinding::follow(state(), *m_prompts);
        m_view->resize(1100, 720);
        m_view->show();
        // The toolbar is placed by the selection's rectangle on the screen, so the window has to
        // be really shown before anything is selected.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        state().chooseNote(m_note);
        QCOMPARE(pane()->textView()->isVisible(), true);
    }

    void cleanupTestCase()
    {
        // The toolbar goes first, then the window, then the engine the window was built on. The
        // prompt store finishes its pending writes last.
        toolbar().close();
        m_view.reset();
        m_engine.reset();
        m_prompts->waitForWrites();
    }

    void selectionShowsMovesAndClosesTheToolbar()
    {
        select(8, 11);
        QVERIFY(state().currentSelection());
        QCOMPARE(state().currentSelection()->selectedText, QStringLiteral("мир"));
        QVERIFY(toolbar().panel());
        FloatingPanel* panel = toolbar().panel();
        QCOMPARE(toolbar().content()->rows().size(), m_prompts->templates().size());
        // The expected place is computed from the current rectangle and panel size, so the check
        // does not depend on fonts or on where the window opened.
        QCOMPARE(panel->pos(),
            AISelectionToolbarPresenter::computeOrigin(state().currentSelection()->screenRect, panel->size()));

        // Extending the selection moves the same toolbar.
        select(8, 16);
        // The same pointer proves that the panel was moved and not built anew. Its position may
        // settle a little later, hence the retrying comparison below.
        QCOMPARE(toolbar().panel(), panel);
        QCOMPARE(state().currentSelection()->selectedText, QStringLiteral("мир! Как"));
        QTRY_COMPARE(panel->pos(),
            AISelectionToolbarPresenter::computeOrigin(state().currentSelection()->screenRect, panel->size()));

        // An empty selection closes it and clears the selection.
        select(3, 3);
        QVERIFY(!toolbar().panel());
        QVERIFY(!state().currentSelection());

        // Escape closes it too, and the window forgets the selection.
        select(8, 11);
        QVERIFY(toolbar().panel());
        // The key goes to the text view and not to the panel, so the toolbar has to react to keys
        // pressed in the text.
        QTest::keyClick(pane()->textView(), Qt::Key_Escape);
        QVERIFY(!toolbar().panel());
        QVERIFY(!state().currentSelection());
    }

    void pickRunsTheSheetOnThePassage()
    {
        m_server.route(
            "POST", "/v1/chat/completions", Response::json("{\"choices\":[{\"message\":{\"content\":\"Земля\"}}]}"));
        // (Escape left the text view's own selection as it was.)
        select(0, 0);
        // Selecting the range that is already selected would count as no change and bring up no
        // toolbar; collapsing the cursor first makes this a new selection.
        select(8, 11);
        QVERIFY(toolbar().panel());
        // Copied before the click, because the toolbar and its rows go away with the pick. Row 1
        // belongs to template 1, as both lists have the same order.
        const AIPromptTemplate picked = m_prompts->templates().at(1);
        toolbar().content()->rows().at(1)->click();
        QVERIFY(!toolbar().panel());
        QVERIFY(state().aiRequest());
        QCOMPARE(state().aiRequest()->promptTemplate, picked);
        // The request's text is just the passage. The scope keeps the offset 8, the length 3 and
        // the whole note, which is what the sheet needs to put the answer back in the right place.
        QCOMPARE(state().aiRequest()->noteText, QStringLiteral("мир"));
        QCOMPARE(state().aiRequest()->scope, AIScope::selection(8, 3, QStringLiteral("Привет, мир! Как дела?")));

        auto* sheet = qobject_cast<AIResultSheet*>(pane()->aiSheet());
        QVERIFY(sheet);
        // The sheet exists as soon as the row is clicked but may be shown later, so its visibility
        // is awaited.
        QTRY_VERIFY(sheet->isVisible());
        QTRY_COMPARE(sheet->session().phase(), AIResultSession::Phase::Done);
        QVERIFY(m_server.requests().first().body.contains("мир"));
        sheet->applyButton(AIResultSession::Action::ReplaceSelection)->click();
        QCOMPARE(noteText(), QStringLiteral("Привет, Земля! Как дела?"));
        // The pane lets go of the sheet after it has closed, so this is awaited too. The request
        // in the state must be gone by then, which leaves the window ready for another pick.
        QTRY_VERIFY(!pane()->aiSheet());
        QVERIFY(!state().aiRequest());
    }
};

QTEST_MAIN(TstAISelectionHandoff)
#include "tst_ai_selection_handoff.moc"

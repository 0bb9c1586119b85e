/*
 * Runs AIResultSheet against canned chat replies from a loopback server and checks the widgets,
 * the note history, the cache and the sounds that follow. A test sets a route with answerWith(),
 * opens a sheet, waits for its session to reach a phase, then clicks buttons or calls the session
 * directly. The provider, cache, engine and synth are built once and shared. init() restores
 * routes, request log, model, sound switch and a single fresh note before each test, but leaves
 * the cache filled.
 */
#include "../interface/Screenshot.h"
#include "ai/AICache.h"
#include "ai/AIMarkdownDocument.h"
#include "ai/AIPromptDefaults.h"
#include "ai/AIProviderPreset.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/ui/AIMarkdownView.h"
#include "ai/ui/AIResultSheet.h"
#include "ai/ui/AIThinkingOrb.h"
#include "app/AppTranslator.h"
#include "app/LuxurySoundSynth.h"
#include "common/Appearance.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "support/LoopbackHttpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using Response = LoopbackHttpServer::Response;
using Action = AIResultSession::Action;
using Phase = AIResultSession::Phase;

// QSignalSpy keeps signal arguments as QVariant and QFETCH reads its columns from one, so both
// enums must be declared as meta-types before value<Sound>() or QFETCH(Action, ...) compiles.
Q_DECLARE_METATYPE(LuxurySoundSynth::Sound)
Q_DECLARE_METATYPE(AIResultSession::Action)

namespace {

// Builds a minimal chat completion body around the content. Backslashes are escaped first: done
// last, that step would double the ones just added for quotes and newlines, and a line break would
// reach the sheet as a literal \n.
QByteArray chatReply(const QString& content)
{
    QByteArray escaped = content.toUtf8();
    escaped.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return "{\"choices\":[{\"message\":{\"content\":\"" + escaped + "\"}}]}";
}

// Both limits lie under the 8000 ms that openSheet() waits, so a stuck request fails inside that
// wait, and above the longest reply delay used here, 2000 ms.
AIService::Limits shortLimits()
{
    AIService::Limits l;
    l.chatTimeoutMs = 3000;
    l.totalTimeoutMs = 5000;
    return l;
}

} // namespace

// The result sheet against a real chat server on loopback, with the notes of a real engine.
class TstAIResultSheet : public QObject {
    Q_OBJECT

    LoopbackHttpServer m_server;
    // The declaration order matters: the provider is built from references to the preferences and
    // the service, and members are destroyed in reverse, so it goes before both.
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AIService> m_service;
    std::unique_ptr<AIProviderStore> m_provider;
    std::unique_ptr<AICache> m_cache;
    std::unique_ptr<AudioCapture> m_engine;
    std::unique_ptr<LuxurySoundSynth> m_sounds;
    // Collects the addresses handed to the openUrl callbacks, so a test can compare them and no
    // browser is started.
    QList<QUrl> m_opened;
    // The id of the note that init() adds. It stays set after the history is cleared, which is how
    // a test can ask for a note that is gone.
    QUuid m_noteID;

    const AIPromptTemplate& polish() const { return AIPromptDefaults::defaults().first(); }

    // The session gets raw pointers to the fixture's objects and the lambda captures this, so a
    // sheet must not outlive them. The tests keep their sheets in local variables for that reason.
    AIResultSheet::Services services()
    {
        AIResultSheet::Services s;
        s.session = { m_service.get(), m_provider.get(), m_cache.get(), m_engine.get() };
        s.sounds = m_sounds.get();
        s.openUrl = [this](const QUrl& url) { m_opened << url; };
        return s;
    }

    // Looks the note up by id on each call, so it sees the latest edit. A missing note gives a
    // marker text instead of an empty string, which makes a failed comparison easy to read.
    QString noteText() const
    {
        for (const TranscriptionItem& n : m_engine->history()) {
            if (n.id == m_noteID)
                return n.text.toString();
        }
        return QStringLiteral("<нет заметки>");
    }

    // A later call for the same path replaces the earlier answer, and the route stays in force
    // until then or until init() clears it. A delay holds the reply back so that a test can look
    // at the loading state.
    void answerWith(const QString& content, int delayMs = 0)
    {
        Response r = Response::json(chatReply(content));
        r.delayMs = delayMs;
        m_server.route("POST", "/v1/chat/completions", r);
    }

    // Takes a snapshot of the note's text at the moment of the call. A request kept from before an
    // edit still carries the old text; calling this again after the edit gives one with the new
    // text.
    AIActionRequest wholeNoteRequest() const { return AIActionRequest::forWholeNote(polish(), m_noteID, noteText()); }
    // The passage starts at offset 8, after six letters, a comma and a space, and is 3 characters
    // long. The full note text goes along with it.
    AIActionRequest selectionRequest() const
    {
        // "мир" in "Привет, мир! Как дела?"
        return AIActionRequest::forSelection(polish(), m_noteID, QStringLiteral("мир"), 8, 3, noteText());
    }

    // A shown sheet that has reached `phase`.
    std::unique_ptr<AIResultSheet> openSheet(
        const AIActionRequest& request, Phase phase, std::function<void(const QUuid&)> onOpenNewNote = {})
    {
        auto sheet = std::make_unique<AIResultSheet>(request, services(), std::move(onOpenNewNote));
        sheet->show();
        // Waiting keeps the event loop running, so timers and network replies are handled. A
        // timeout does not fail the test here: it logs the phase number and returns the sheet as
        // it is, and the caller's own checks then fail.
        const bool reached = QTest::qWaitFor([&] { return sheet->session().phase() == phase; }, 8000);
        if (!reached)
            qWarning("the sheet stayed in phase %d", int(sheet->session().phase()));
        return sheet;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<LuxurySoundSynth::Sound>();
        // The tests compare labels and error texts in Russian, so the translation has to be in
        // place before the first sheet is built.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        // The settings file goes into the directory named by XDG_CONFIG_HOME, which the test's
        // environment has to provide.
        m_preferences = std::make_unique<Preferences>(qEnvironmentVariable("XDG_CONFIG_HOME") + "/test-prefs.json");
        m_service = std::make_unique<AIService>(shortLimits());
        m_provider = std::make_unique<AIProviderStore>(*m_preferences, *m_service, [] { return QString(); });
        m_provider->setProviderID(AIProviderPresets::ollamaID);
        // The base address ends in /v1, and the chat path is added to it, which gives the
        // /v1/chat/completions that the routes and request counts use.
        m_provider->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));
        m_provider->setModel(QStringLiteral("m-1"));
        m_cache = std::make_unique<AICache>();
        m_engine = std::make_unique<AudioCapture>();
        m_sounds = std::make_unique<LuxurySoundSynth>();
    }

    void cleanupTestCase()
    {
        // The engine is released before the synth. Left to the destructor the order would be the
        // reverse, as the synth is declared after the engine.
        m_engine.reset();
        m_sounds.reset();
    }

    void init()
    {
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_server.clearRoutes();
        m_server.clearRequests();
        m_opened.clear();
        // soundsOffPlayNothing() switches sounds off and errors() clears the model. Restoring both
        // here keeps the tests independent of their order.
        m_engine->setSoundEnabled(true);
        m_provider->setModel(QStringLiteral("m-1"));
        // Clearing first leaves exactly one note, which applyActions() relies on when it expects 2
        // after a new note, and the new id keeps this test's requests apart from those of earlier
        // notes.
        m_engine->clearAllHistory();
        m_noteID = m_engine->addNote(QStringLiteral("Привет, мир! Как дела?"));
    }

    // Follows one prompt on one note by the server's request count: 1 after the first opening,
    // still 1 when the cache answers, 2 after regenerating and 3 after the note is edited.
    void requestThenCacheThenRegenerate()
    {
        // The spaces in front and the line breaks behind are there to be trimmed: both the shown
        // result and the cached one are compared without them. The 300 ms delay leaves time to
        // check the loading state.
        answerWith(QStringLiteral("  **Здравствуй**, мир!\n\n"), 300);
        const AIActionRequest request = wholeNoteRequest();
        // Built by hand, because openSheet() runs the event loop until a phase is reached and the
        // checks below need the sheet while it is still loading.
        auto sheet = std::make_unique<AIResultSheet>(request, services(), nullptr);
        sheet->show();
        // While the model works: the orb and no footer.
        QCOMPARE(sheet->session().phase(), Phase::Loading);
        QVERIFY(sheet->orb());
        QCOMPARE(sheet->orb()->icon(), polish().icon);
        QVERIFY(!sheet->footer()->isVisible());
        QTRY_COMPARE(sheet->session().phase(), Phase::Done);
        QVERIFY(!sheet->orb());
        QCOMPARE(sheet->session().resultText(), QStringLiteral("**Здравствуй**, мир!"));
        QVERIFY(!sheet->cacheBar()->isVisible());
        QVERIFY(sheet->footer()->isVisible());
        // The template's two messages went out with the note's text.
        QCOMPARE(m_server.requestCount("/v1/chat/completions"), 1);
        QVERIFY(m_server.requests().first().body.contains("Привет, мир! Как дела?"));
        QCOMPARE(
            m_cache->lookup(AIResultSession::cacheKey(request), noteText()), QStringLiteral("**Здравствуй**, мир!"));
        // With the first sheet and its session destroyed, the next one can find the old answer
        // only in the shared cache. The server would now give a different text.
        sheet.reset();

        // The same action again: at once from the cache, with its bar.
        answerWith(QStringLiteral("Второй ответ"));
        sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QVERIFY(sheet->session().fromCache());
        QVERIFY(sheet->cacheBar()->isVisible());
        QCOMPARE(m_server.requestCount("/v1/chat/completions"), 1);

        // "Перегенерировать" asks again, and the new answer replaces the cached one.
        sheet->regenerateButton()->click();
        // Checked right after the click with no event loop in between, so the change to loading
        // has to happen inside the click itself.
        QCOMPARE(sheet->session().phase(), Phase::Loading);
        QVERIFY(!sheet->cacheBar()->isVisible());
        QTRY_COMPARE(sheet->session().phase(), Phase::Done);
        QVERIFY(!sheet->session().fromCache());
        QCOMPARE(m_server.requestCount("/v1/chat/completions"), 2);
        QCOMPARE(m_cache->lookup(AIResultSession::cacheKey(request), noteText()), QStringLiteral("Второй ответ"));

        // An edited note no longer matches what was sent: a new request.
        m_engine->replaceNoteText(m_noteID, QStringLiteral("Привет, мир! Как дела? Отлично."));
        // The server still gives the second answer, so the text alone could not tell a cached
        // result from a new one. The flag and the count going from 2 to 3 do.
        sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QVERIFY(!sheet->session().fromCache());
        QCOMPARE(m_server.requestCount("/v1/chat/completions"), 3);
    }

    // Covers two kinds of failure. The first comes from the server, and its status 503 and JSON
    // message are joined into one line; the second arises before anything is sent, which the
    // request count of 0 proves.
    void errors()
    {
        m_server.route(
            "POST", "/v1/chat/completions", Response::json("{\"error\":{\"message\":\"модель перегружена\"}}", 503));
        auto sheet = openSheet(selectionRequest(), Phase::Error);
        QCOMPARE(sheet->errorLabel()->text(), QStringLiteral("Ошибка сервера 503: модель перегружена"));
        QVERIFY(sheet->currentContent()->isVisible());
        QVERIFY(!sheet->footer()->isVisible());
        QVERIFY(sheet->closeButton()->isVisible());
        // A failed request leaves nothing in the cache. For a selection the text to look up is the
        // passage, not the whole note.
        QVERIFY(!m_cache->lookup(AIResultSession::cacheKey(selectionRequest()), QStringLiteral("мир")));

        // "Повторить" asks again.
        answerWith(QStringLiteral("Земля"));
        sheet->retryButton()->click();
        QTRY_COMPARE(sheet->session().phase(), Phase::Done);
        QCOMPARE(sheet->session().resultText(), QStringLiteral("Земля"));

        // No model chosen: the provider is not set up, and nothing is sent.
        m_server.clearRequests();
        m_provider->setModel(QString());
        // This text has not been sent before, so no cached answer can take the place of the error.
        sheet = openSheet(AIActionRequest::forWholeNote(polish(), m_noteID, QStringLiteral("другое")), Phase::Error);
        QCOMPARE(sheet->errorLabel()->text(),
            QStringLiteral("ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер."));
        QCOMPARE(m_server.requestCount(), 0);
    }

    // The six rows cover the three actions each scope offers. Insert below appends to the end of
    // the whole note even when just a passage was sent, and a new note leaves the original text
    // unchanged.
    void applyActions_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("noteAfter");
        // The answer goes in as raw Markdown, asterisks included: characters 8 to 10 give way to
        // it and the text on both sides stays.
        QTest::newRow("replace the selection")
            << true << Action::ReplaceSelection << QStringLiteral("Привет, **Земля**! Как дела?");
        QTest::newRow("selection: insert below")
            << true << Action::InsertBelow << QStringLiteral("Привет, мир! Как дела?\n\n----------------\n\n**Земля**");
        QTest::newRow("selection: new note") << true << Action::NewNote << QStringLiteral("Привет, мир! Как дела?");
        QTest::newRow("note: insert below")
            << false << Action::InsertBelow
            << QStringLiteral("Привет, мир! Как дела?\n\n----------------\n\n**Земля**");
        QTest::newRow("note: replace") << false << Action::ReplaceNote << QStringLiteral("**Земля**");
        QTest::newRow("note: new note") << false << Action::NewNote << QStringLiteral("Привет, мир! Как дела?");
    }
    void applyActions()
    {
        QFETCH(bool, selection);
        QFETCH(Action, action);
        QFETCH(QString, noteAfter);
        answerWith(QStringLiteral("**Земля**"));
        QUuid opened;
        auto sheet = openSheet(
            selection ? selectionRequest() : wholeNoteRequest(), Phase::Done, [&](const QUuid& id) { opened = id; });
        QVERIFY(sheet->session().actions().contains(action));
        // Both spies are attached once the answer is there, so they count what the click causes
        // and nothing from the loading before it.
        QSignalSpy sounds(m_sounds.get(), &LuxurySoundSynth::played);
        QSignalSpy finished(sheet.get(), &QDialog::finished);
        sheet->applyButton(action)->click();
        QCOMPARE(noteText(), noteAfter);
        // A successful write closes the sheet by itself, once and as accepted.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(sounds.size(), 1);
        QCOMPARE(sounds.first().first().value<LuxurySoundSynth::Sound>(), LuxurySoundSynth::Sound::Success);
        if (action == Action::NewNote) {
            // The new note is at the top, holds the answer, and the window is asked to open it.
            QCOMPARE(m_engine->history().size(), 2);
            QCOMPARE(m_engine->history().first().text, QStringLiteral("**Земля**"));
            QCOMPARE(opened, m_engine->history().first().id);
        } else {
            // The callback that opens a note runs for a new note alone. Replacing or appending
            // leaves the id null.
            QVERIFY(opened.isNull());
        }
    }

    // The switch sits on the engine while the synth does the playing, so the sheet has to consult
    // both. Copying and applying are tried in turn, and the closed sheet at the end shows that the
    // write went through in silence.
    void soundsOffPlayNothing()
    {
        answerWith(QStringLiteral("Земля"));
        m_engine->setSoundEnabled(false);
        auto sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QSignalSpy sounds(m_sounds.get(), &LuxurySoundSynth::played);
        sheet->copyButton()->click();
        sheet->applyButton(Action::InsertBelow)->click();
        QCOMPARE(sounds.size(), 0);
        QVERIFY(!sheet->isVisible());
    }

    // The selection is replaced only while the note holds the selected passage where it was.
    void staleSelection_data()
    {
        QTest::addColumn<QString>("edited");
        // The passage is still there but has moved from offset 8 to 12, so characters 8 to 10 now
        // hold "ет,". Replacing by position alone would damage another word.
        QTest::newRow("text inserted before") << QStringLiteral("Эй! Привет, мир! Как дела?");
        QTest::newRow("passage rewritten") << QStringLiteral("Привет, мяч! Как дела?");
        QTest::newRow("note shortened") << QStringLiteral("Привет");
        // A null string stands for deletion and is told apart with isNull(), since the other rows
        // carry the text that replaces the note.
        QTest::newRow("note deleted") << QString();
    }
    void staleSelection()
    {
        QFETCH(QString, edited);
        answerWith(QStringLiteral("Земля"));
        // The sheet must be done before the note changes, so that its request still describes the
        // old text.
        auto sheet = openSheet(selectionRequest(), Phase::Done);
        if (edited.isNull())
            m_engine->clearAllHistory();
        else
            m_engine->replaceNoteText(m_noteID, edited);
        // Taken after the edit, so the comparison below shows that the refused click changed
        // nothing, in this note or in the rest of the history.
        const auto historyBefore = m_engine->history();
        QSignalSpy sounds(m_sounds.get(), &LuxurySoundSynth::played);
        sheet->applyButton(Action::ReplaceSelection)->click();
        QCOMPARE(m_engine->history(), historyBefore);
        QCOMPARE(sounds.size(), 0);
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->applyErrorLabel()->isVisible());
        // The message depends on the cause: a deleted note is reported as such, while a passage
        // that no longer matches asks for a new selection.
        QVERIFY(sheet->applyErrorLabel()->text().contains(
            edited.isNull() ? QStringLiteral("Заметка удалена") : QStringLiteral("Выделите его заново")));
        // The other ways out still work.
        if (!edited.isNull()) {
            // Appending needs no position in the text, so an outdated passage does not stop it. It
            // works on the edited note, and the success closes the sheet.
            sheet->applyButton(Action::InsertBelow)->click();
            QVERIFY(noteText().endsWith(QStringLiteral("\n\nЗемля")));
            QVERIFY(!sheet->isVisible());
        }
    }

    // A note deleted while the sheet was open takes no answer, and nothing claims it did; a new note still can.
    void deletedNoteRefusesWrites()
    {
        answerWith(QStringLiteral("Земля"));
        auto sheet = openSheet(wholeNoteRequest(), Phase::Done);
        m_engine->clearAllHistory();
        QSignalSpy sounds(m_sounds.get(), &LuxurySoundSynth::played);
        // apply() is called directly, so the refusal has to come from the write itself and not
        // from a disabled button. One sheet serves both actions because a refusal leaves it open.
        for (Action action : { Action::InsertBelow, Action::ReplaceNote }) {
            sheet->apply(action);
            QVERIFY(m_engine->history().isEmpty());
            QCOMPARE(sounds.size(), 0);
            QVERIFY(sheet->isVisible());
            QVERIFY(sheet->applyErrorLabel()->text().contains(QStringLiteral("Заметка удалена")));
        }
        // A new note needs no source note, so this takes the empty history from 0 to 1.
        sheet->apply(Action::NewNote);
        QCOMPARE(m_engine->history().size(), 1);
        QCOMPARE(m_engine->history().first().text, QStringLiteral("Земля"));
    }

    // An answer of nothing but white space is trimmed to an empty result. The session still ends
    // in Done, not Error, but the sheet shows a message and offers no way to apply it.
    void emptyAnswer()
    {
        answerWith(QStringLiteral(" \n\t \n"));
        const AIActionRequest request = wholeNoteRequest();
        auto sheet = openSheet(request, Phase::Done);
        QCOMPARE(sheet->session().resultText(), QString());
        QVERIFY(sheet->footer()->isVisible());
        for (Action action : sheet->session().actions())
            QVERIFY(!sheet->applyButton(action)->isEnabled());
        QVERIFY(sheet->applyErrorLabel()->isVisible());
        // Even when asked directly, nothing is written.
        sheet->apply(Action::ReplaceNote);
        QCOMPARE(noteText(), QStringLiteral("Привет, мир! Как дела?"));
        QVERIFY(sheet->isVisible());
        // Caching an empty answer would bring it back on each later opening, with regenerating as
        // the way out.
        QVERIFY(!m_cache->lookup(AIResultSession::cacheKey(request), request.noteText));
        // So the next opening asks again.
        answerWith(QStringLiteral("Теперь ответ"));
        sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QVERIFY(!sheet->session().fromCache());
        QCOMPARE(sheet->session().resultText(), QStringLiteral("Теперь ответ"));
    }

    void replyAfterTheSheetIsGone()
    {
        answerWith(QStringLiteral("Поздний ответ"), 400);
        const AIActionRequest request = wholeNoteRequest();
        auto sheet = std::make_unique<AIResultSheet>(request, services(), nullptr);
        sheet->show();
        // Closing must come after the server has the request, or the test would not show what
        // happens to a reply under way. The 400 ms delay leaves room for the close and the reset.
        QVERIFY(m_server.waitForRequests(1));
        sheet->closeButton()->click();
        QVERIFY(!sheet->isVisible());
        // The session is gone before the reply arrives, so storing it cannot depend on the sheet.
        // The service and the cache belong to the fixture and live on.
        sheet.reset();
        // The answer still lands in the cache, for the next opening.
        QTRY_VERIFY(m_cache->lookup(AIResultSession::cacheKey(request), request.noteText).has_value());
        sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QVERIFY(sheet->session().fromCache());
        QCOMPARE(sheet->session().resultText(), QStringLiteral("Поздний ответ"));
    }

    void copy()
    {
        answerWith(QStringLiteral("Скопируй меня"));
        auto sheet = openSheet(wholeNoteRequest(), Phase::Done);
        QSignalSpy sounds(m_sounds.get(), &LuxurySoundSynth::played);
        sheet->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Скопируй меня"));
        QVERIFY(sheet->isCopied());
        QCOMPARE(sheet->copyButton()->text(), QStringLiteral("Готово!"));
        QCOMPARE(sounds.size(), 1);
        QCOMPARE(sounds.first().first().value<LuxurySoundSynth::Sound>(), LuxurySoundSynth::Sound::Copy);
        QVERIFY(sheet->isVisible());
        // The copied state ends on its own after a while, and the button gets its label back. The
        // 4000 ms are the longest the test waits, not the expected time.
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->isCopied(), 4000);
        QCOMPARE(sheet->copyButton()->text(), QStringLiteral("Копировать"));
    }

    // A selection gets the larger minimum size and a source view with the passage. A whole note
    // has no source view, so the pointer is null. The action lists are compared as lists, so their
    // order counts too.
    void layoutByScope()
    {
        answerWith(QStringLiteral("Земля"));
        auto whole = openSheet(wholeNoteRequest(), Phase::Done);
        QCOMPARE(whole->minimumSize(), QSize(560, 400));
        QVERIFY(!whole->sourceView());
        auto part = openSheet(selectionRequest(), Phase::Done);
        QCOMPARE(part->minimumSize(), QSize(760, 480));
        QVERIFY(part->sourceView());
        QCOMPARE(part->sourceView()->markdown(), QStringLiteral("мир"));
        QCOMPARE(part->resultView()->markdown(), QStringLiteral("Земля"));
        // Footer order follows the scope.
        QCOMPARE(part->session().actions(),
            (QList<Action> { Action::ReplaceSelection, Action::InsertBelow, Action::NewNote }));
        QCOMPARE(
            whole->session().actions(), (QList<Action> { Action::InsertBelow, Action::ReplaceNote, Action::NewNote }));
        QCOMPARE(part->applyButton(Action::ReplaceSelection)->text(), QStringLiteral("Заменить выделение"));
    }

    void orbStartsAfreshEachLoading()
    {
        AIThinkingOrb orb(QStringLiteral("sparkles"));
        QCOMPARE(orb.ringScale(), 0.9);
        QCOMPARE(orb.ringOpacity(), 1.0);
        orb.show();
        QCOMPARE(orb.animation().state(), QAbstractAnimation::Running);
        // Moves the animation to the middle of its 1400 ms cycle instead of waiting, where scale
        // and opacity must both lie strictly between their ends.
        orb.animation().setCurrentTime(700);
        QVERIFY(orb.ringScale() > 0.9 && orb.ringScale() < 1.4);
        QVERIFY(orb.ringOpacity() > 0.0 && orb.ringOpacity() < 1.0);
        // No reversal: the next cycle starts again from 0.9.
        orb.animation().setCurrentTime(1400 + 1);
        // One millisecond into the second cycle the ring is back near 0.9. An animation that ran
        // backwards would still be close to its largest scale here.
        QVERIFY(orb.ringScale() < 0.91);
        QCOMPARE(orb.sizeHint(), QSize(92, 92));

        // Through "Перегенерировать": a new orb.
        answerWith(QStringLiteral("Земля"));
        // This sheet fills the cache, so the next one opens without a request and the delayed
        // answer is left for the regenerate click.
        auto first = openSheet(wholeNoteRequest(), Phase::Done);
        answerWith(QStringLiteral("Земля 2"), 300);
        auto sheet = openSheet(wholeNoteRequest(), Phase::Done);
        sheet->regenerateButton()->click();
        QVERIFY(sheet->orb());
        // Waits until the pulse has moved, so that the scale of exactly 0.9 checked after the next
        // start cannot belong to an orb that had not begun yet.
        QTRY_VERIFY(sheet->orb()->pulse() > 0.0);
        QTRY_COMPARE(sheet->session().phase(), Phase::Done);
        sheet->session().generate();
        QVERIFY(sheet->orb());
        QCOMPARE(sheet->orb()->ringScale(), 0.9);
        QTRY_COMPARE(sheet->session().phase(), Phase::Done);
    }

    void markdownRendering()
    {
        AIMarkdownView view([this](const QUrl& url) { m_opened << url; });
        view.setMarkdown(QStringLiteral("## Итог\n- **жирный** и *курсив*, ~~нет~~ `код`\n"
                                        "[сайт](https://example.org/a?b=1) [файл](file:///etc/passwd) "
                                        "<mailto:a@b.c>"));
        const QTextDocument* doc = view.textBrowser()->document();
        QCOMPARE(doc->toPlainText(), QStringLiteral("Итог\n• жирный и курсив, нет код\nсайт файл mailto:a@b.c\n"));
        // A cursor's charFormat() describes the character before it, so the position is one past
        // the word's start. The const_cast is needed because QTextCursor takes a non-const
        // document; the cursor is used for reading alone.
        const auto formatAt = [&](const QString& word) {
            const int pos = doc->toPlainText().indexOf(word);
            QTextCursor c(const_cast<QTextDocument*>(doc));
            c.setPosition(pos + 1);
            return c.charFormat();
        };
        QCOMPARE(formatAt(QStringLiteral("Итог")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(QStringLiteral("жирный")).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(QStringLiteral("курсив")).fontItalic());
        QVERIFY(formatAt(QStringLiteral("нет")).fontStrikeOut());
        // QFontInfo reports the font that was matched, not the one asked for, so this check needs
        // a fixed-pitch font on the machine.
        QVERIFY(QFontInfo(formatAt(QStringLiteral("код")).font()).fixedPitch());
        QVERIFY(!QFontInfo(formatAt(QStringLiteral("Итог")).font()).fixedPitch());
        QCOMPARE(formatAt(QStringLiteral("Итог")).font().pixelSize(), 14);
        // Only the web address is a link; the file and mail addresses are plain text.
        QVERIFY(formatAt(QStringLiteral("сайт")).isAnchor());
        QCOMPARE(formatAt(QStringLiteral("сайт")).anchorHref(), QStringLiteral("https://example.org/a?b=1"));
        QVERIFY(!formatAt(QStringLiteral("файл")).isAnchor());
        QVERIFY(!formatAt(QStringLiteral("a@b.c")).isAnchor());

        // A click hands http and https on, nothing else.
        Q_EMIT view.textBrowser()->anchorClicked(QUrl(QStringLiteral("https://example.org/a?b=1")));
        Q_EMIT view.textBrowser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        Q_EMIT view.textBrowser()->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        QCOMPARE(m_opened, (QList<QUrl> { QUrl(QStringLiteral("https://example.org/a?b=1")) }));
        // The case of the scheme makes no difference. An address that has the right scheme but no
        // host is refused.
        QVERIFY(AIMarkdownDocument::isOpenableLink(QUrl(QStringLiteral("HTTP://example.org"))));
        QVERIFY(!AIMarkdownDocument::isOpenableLink(QUrl(QStringLiteral("http:relative"))));
    }

    void screenshots_data()
    {
        Screenshot::addLooks();
    }
    void screenshots()
    {
        // Both columns come from Screenshot::addLooks(), so the names and types here have to match
        // the ones it adds.
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString suffix = Screenshot::applyLook(language, dark);

        answerWith(QStringLiteral("## Итог\nПривет, **Земля**! Как *дела*?\n\n1. Первое\n- второе с `кодом`\n"
                                  "Подробнее: [сайт](https://example.org)"));
        auto part = openSheet(selectionRequest(), Phase::Done);
        part->resize(part->minimumSize());
        QVERIFY(!Screenshot::save(part.get(), QStringLiteral("ai_sheet_selection_") + suffix).isEmpty());
        // run() accepts a cached answer, while generate() asks the server again.
        part->session().run(); // from the cache now
        QVERIFY(part->cacheBar()->isVisible());
        QVERIFY(!Screenshot::save(part.get(), QStringLiteral("ai_sheet_cached_") + suffix).isEmpty());

        // The 2000 ms delay keeps the sheet loading while the picture is taken. The suffix in the
        // text gives each look its own request, so an answer from an earlier look cannot end the
        // loading at once.
        answerWith(QStringLiteral("…"), 2000);
        auto loading = std::make_unique<AIResultSheet>(
            AIActionRequest::forWholeNote(polish(), m_noteID, QStringLiteral("Другой текст ") + suffix), services(),
            nullptr);
        loading->show();
        loading->resize(loading->minimumSize());
        QCOMPARE(loading->session().phase(), Phase::Loading);
        QVERIFY(!Screenshot::save(loading.get(), QStringLiteral("ai_sheet_loading_") + suffix).isEmpty());
        loading.reset();

        // Here the error is a plain string and not an object with a message as in errors(), so the
        // sheet is also shown with that form of reply.
        m_server.route("POST", "/v1/chat/completions", Response::json("{\"error\":\"нет доступа\"}", 401));
        auto failed = openSheet(
            AIActionRequest::forWholeNote(polish(), m_noteID, QStringLiteral("Третий текст ") + suffix), Phase::Error);
        failed->resize(failed->minimumSize());
        QVERIFY(!Screenshot::save(failed.get(), QStringLiteral("ai_sheet_error_") + suffix).isEmpty());
        // init() resets the colour scheme but not the language, so Russian is put back here for
        // whatever runs next.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
};

QTEST_MAIN(TstAIResultSheet)
#include "tst_ai_result_sheet.moc"

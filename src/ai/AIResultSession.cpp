/*
 * Carries one AI action from the request to the edited note. run() takes a cached answer or falls
 * through to generate(), which asks the model and returns to the session through the event loop;
 * apply() then writes the shown answer into the notes. A generation number, raised by each new
 * run, makes a living session ignore replies to older requests. The cache and the other services
 * are borrowed and must outlive their use here.
 */
#include "ai/AIResultSession.h"

#include "ai/AICache.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "common/MainThread.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"

#include <QPointer>

AIResultSession::AIResultSession(AIActionRequest request, Services services, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_services(services)
{
}

// The four values change together before the one signal, so a listener never sees a phase with
// another phase's text or error.
void AIResultSession::setState(Phase phase, const QString& result, const std::optional<AIError>& error, bool fromCache)
{
    m_phase = phase;
    m_resultText = result;
    m_error = error;
    m_fromCache = fromCache;
    Q_EMIT changed();
}

void AIResultSession::run()
{
    if (const auto cached = m_services.cache->lookup(cacheKey(m_request), m_request.noteText)) {
        ++m_generation; // a request still in flight no longer counts
        setState(Phase::Done, *cached, std::nullopt, true);
        return;
    }
    generate();
}

void AIResultSession::generate()
{
    // Raised before the configuration check, so even a run that ends in an error retires the
    // request before it. With two runs, the reply to number 1 finds 2 here and is dropped.
    const int generation = ++m_generation;
    // The earlier text stays visible while loading, but canApply() refuses it until the phase is
    // Done again.
    setState(Phase::Loading, m_resultText, std::nullopt, false);
    if (!m_services.provider->isConfigured()) {
        setState(Phase::Error, m_resultText, AIError::notConfigured(), false);
        return;
    }
    // Key and text are copied for the callback, which may have to store the answer after the
    // session is gone.
    const AICache::Key key = cacheKey(m_request);
    const QString sourceText = m_request.noteText;
    QPointer<AIResultSession> self(this);
    AICache* cache = m_services.cache;
    m_services.service->chat(m_request.promptTemplate.messages(sourceText), m_services.provider->config(),
        [self, cache, key, sourceText, generation](const AIResult<QString>& result) {
            // The client may answer before chat() returns; the state changes only from the event loop.
            MainThread::post(cache, [self, cache, key, sourceText, generation, result] {
                // A superseded answer is not cached either; one whose session is gone passes this
                // check and is stored below.
                if (self && self->m_generation != generation)
                    return;
                if (!result.isSuccess()) {
                    if (self)
                        self->setState(Phase::Error, self->m_resultText, result.error(), false);
                    return;
                }
                const QString answer = result.value().trimmed();
                if (!answer.isEmpty())
                    cache->store(key, sourceText, answer);
                if (self)
                    self->setState(Phase::Done, answer, std::nullopt, false);
            });
        });
}

QList<AIResultSession::Action> AIResultSession::actions() const
{
    // ReplaceNote is not offered for a selection: the answer covers just that passage, and the
    // rest of the note would be lost.
    if (m_request.scope.isSelection())
        return { Action::ReplaceSelection, Action::InsertBelow, Action::NewNote };
    return { Action::InsertBelow, Action::ReplaceNote, Action::NewNote };
}

AIResultSession::ApplyOutcome AIResultSession::apply(Action action)
{
    if (!canApply())
        return { ApplyFailure::EmptyAnswer, {} };
    AudioCapture& engine = *m_services.engine;
    // Handled before the lookup because a new note does not need the original one to exist.
    if (action == Action::NewNote)
        return { ApplyFailure::None, engine.addNote(m_resultText) };
    // The other actions write into the note the answer was asked for; a note deleted meanwhile has no place
    // for it, and saying it was applied would lose the answer.
    const qsizetype index = engine.notes().indexOf(m_request.noteID);
    if (index < 0)
        return { ApplyFailure::NoteGone, {} };
    // Uses the index found in notes() on history(), so the two must keep the same order.
    const QString current = engine.history().at(index).text.toString();
    switch (action) {
    case Action::ReplaceSelection:
        if (!selectionStillHeldBy(m_request, current))
            return { ApplyFailure::SelectionChanged, {} };
        engine.replaceRangeInNote(m_request.noteID, m_request.scope.location(), m_request.scope.length(), m_resultText);
        return {};
    case Action::InsertBelow:
        engine.appendTextToNote(m_request.noteID, m_resultText);
        return {};
    case Action::ReplaceNote:
        engine.replaceNoteText(m_request.noteID, m_resultText);
        return {};
    case Action::NewNote:
        break;
    }
    return {};
}

AICache::Key AIResultSession::cacheKey(const AIActionRequest& request)
{
    // The text is not part of the key; it is handed to the cache separately at lookup and store.
    return AICache::Key { request.noteID, request.promptTemplate.id, request.scope.cacheKey() };
}

bool AIResultSession::selectionStillHeldBy(const AIActionRequest& request, const QString& currentNoteText)
{
    if (!request.scope.isSelection())
        return false;
    const qsizetype location = request.scope.location();
    const qsizetype length = request.scope.length();
    // Subtracting instead of adding avoids overflow. With 10 units of text, location 8 and length
    // 3, 3 exceeds the 2 left and the range is refused.
    if (location < 0 || length < 0 || location > currentNoteText.size() || length > currentNoteText.size() - location)
        return false;
    // Compares at the recorded place alone: one character typed before the passage shifts it and
    // makes this false, even though the words are still in the note.
    return QStringView(currentNoteText).mid(location, length) == request.noteText;
}

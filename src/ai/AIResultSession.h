#pragma once

#include "ai/AIActionRequest.h"
#include "ai/AICache.h"
#include "ai/AIError.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <optional>

class AIProviderStore;
class AIService;
class AudioCapture;

// What the AI result sheet shows and does, without its widgets: the cache lookup, the request to the
// model, the answer, and applying it to the note. One session per request. Main thread only.
//
// An answer that arrives after the session is gone still goes to the cache (the same action on the
// unchanged note then finds it); nothing else happens. An empty answer is shown but neither cached nor
// applied.
class AIResultSession : public QObject {
    Q_OBJECT
public:
    enum class Phase { Loading, Done, Error };
    // The apply buttons' operations.
    enum class Action { ReplaceSelection, InsertBelow, ReplaceNote, NewNote };
    enum class ApplyFailure { None, EmptyAnswer, SelectionChanged, NoteGone };

    struct Services {
        AIService* service = nullptr;
        AIProviderStore* provider = nullptr;
        AICache* cache = nullptr;
        AudioCapture* engine = nullptr;
    };

    struct ApplyOutcome {
        ApplyFailure failure = ApplyFailure::None;
        QUuid newNoteID; // set by NewNote
        bool applied() const { return failure == ApplyFailure::None; }
    };

    AIResultSession(AIActionRequest request, Services services, QObject* parent = nullptr);

    const AIActionRequest& request() const { return m_request; }
    Phase phase() const { return m_phase; }
    // The answer shown and applied: the reply trimmed of white space at both ends.
    const QString& resultText() const { return m_resultText; }
    // Why the error phase was entered; AIError::notConfigured() when no provider is set up.
    const std::optional<AIError>& error() const { return m_error; }
    bool fromCache() const { return m_fromCache; }
    bool canApply() const { return m_phase == Phase::Done && !m_resultText.isEmpty(); }

    // The cached answer when the same text was sent before, else generate().
    void run();
    // Asks the model, whatever the cache holds.
    void generate();

    // The footer's apply operations for the request's scope, left to right.
    QList<Action> actions() const;
    // Applies the answer to the notes. "Replace the selection" first checks that the note still holds the
    // selected passage where it was.
    ApplyOutcome apply(Action action);

    // Where a request's answer is cached: its note, template and scope.
    static AICache::Key cacheKey(const AIActionRequest& request);
    // For a selection: whether `currentNoteText` still holds the selected passage at the recorded range,
    // so that replacing the range replaces what the user selected and nothing else.
    static bool selectionStillHeldBy(const AIActionRequest& request, const QString& currentNoteText);

Q_SIGNALS:
    // Any of phase, resultText, error and fromCache changed.
    void changed();

private:
    void setState(Phase phase, const QString& result, const std::optional<AIError>& error, bool fromCache);

    AIActionRequest m_request;
    Services m_services;
    Phase m_phase = Phase::Loading;
    QString m_resultText;
    std::optional<AIError> m_error;
    bool m_fromCache = false;
    // Only the latest request's answer is shown.
    int m_generation = 0;
};

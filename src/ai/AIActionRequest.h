#pragma once

#include "ai/AICache.h"
#include "ai/AIPromptTemplate.h"
#include "ai/AIScope.h"

#include <QString>
#include <QUuid>

// One AI action: a template run over a note or over a passage of it. Every action gets a new `id`, so
// starting the same action again opens a new result sheet.
struct AIActionRequest {
    QUuid id;
    AIPromptTemplate promptTemplate; // a copy of the chosen template
    QUuid noteID;
    QString noteText; // what is sent: the whole note's text, or the selected passage
    AIScope scope = AIScope::wholeNote();

    bool operator==(const AIActionRequest& other) const = default;

    // The whole note's text under a fresh id.
    static AIActionRequest wholeNote(const AIPromptTemplate& promptTemplate, const QUuid& noteID, const QString& text);
    // The passage `selectedText` at `location`/`length` (UTF-16 units) of `fullText`, under a fresh id.
    static AIActionRequest selection(const AIPromptTemplate& promptTemplate, const QUuid& noteID,
        const QString& selectedText, qsizetype location, qsizetype length, const QString& fullText);

    // Where the answer is cached: the note, the template and the scope.
    AICache::Key cacheKey() const;
    // For a selection: whether `currentNoteText` still holds the selected passage at the recorded range,
    // so that replacing the range replaces what the user selected and nothing else.
    bool selectionStillHeldBy(const QString& currentNoteText) const;
};

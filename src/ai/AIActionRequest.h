#pragma once

#include "ai/AIPromptTemplate.h"
#include "ai/AIScope.h"

#include <QUuid>

// One AI action as the main window asks for it: a copy of the chosen template, the note it works on,
// the text sent to the model (the whole note, or the selected passage) and what it covers. Every
// request gets a new id, so asking for the same action twice presents the result sheet twice.
struct AIActionRequest {
    QUuid id;
    AIPromptTemplate promptTemplate; // `template` is a keyword here
    QUuid noteID;
    QString noteText;
    AIScope scope = AIScope::wholeNote();

    bool operator==(const AIActionRequest& other) const = default;

    // The whole note's text under a fresh id.
    static AIActionRequest forWholeNote(
        const AIPromptTemplate& promptTemplate, const QUuid& noteID, const QString& noteText)
    {
        return { QUuid::createUuid(), promptTemplate, noteID, noteText, AIScope::wholeNote() };
    }
    // A passage of the note: `selectedText` is sent; the scope keeps its range and the note's full text.
    static AIActionRequest forSelection(const AIPromptTemplate& promptTemplate, const QUuid& noteID,
        const QString& selectedText, qsizetype location, qsizetype length, const QString& fullText)
    {
        return { QUuid::createUuid(), promptTemplate, noteID, selectedText,
            AIScope::selection(location, length, fullText) };
    }
};

Q_DECLARE_METATYPE(AIActionRequest)

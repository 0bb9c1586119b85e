#pragma once

#include "ai/AIActionRequest.h"

#include <QRect>
#include <QString>
#include <QUuid>

// A passage selected in the transcript of a note: what the AI selection toolbar is shown beside and
// what a pick in it runs on. The range counts UTF-16 units of the note's text at the time of selecting.
struct NoteSelection {
    QUuid noteID;
    qsizetype location = -1;
    qsizetype length = 0;
    QRect screenRect; // the selected glyphs' bounds, in global screen coordinates
    QString fullText; // the note's text when the passage was selected
    QString selectedText;

    bool operator==(const NoteSelection& other) const = default;

    // The request of a pick: the passage is what is sent, with the range and the note's full text as scope.
    AIActionRequest request(const AIPromptTemplate& promptTemplate) const
    {
        return AIActionRequest::selection(promptTemplate, noteID, selectedText, location, length, fullText);
    }
};

#pragma once

#include "ai/AIActionRequest.h"

#include <QUuid>
#include <functional>

class PromptStore;
class QDialog;
class QWidget;

// What the note pane needs to offer AI actions: the prompt library for its AI menu and the sheets the
// menu opens. The AI screens hand these in when they are part of the program; the pane lists a row
// only when the sheet it opens is there, and shows no AI menu at all without a result sheet.
struct NoteAIActions {
    PromptStore* prompts = nullptr;
    // The result sheet for a request. `openNewNote` selects a note made from the answer.
    std::function<QDialog*(
        const AIActionRequest& request, std::function<void(const QUuid&)> openNewNote, QWidget* parent)>
        resultSheet;
    // The prompt library and the editor of a new prompt.
    std::function<QDialog*(QWidget* parent)> promptManager;
    std::function<QDialog*(QWidget* parent)> newPromptEditor;

    bool offersActions() const { return prompts && resultSheet; }
};

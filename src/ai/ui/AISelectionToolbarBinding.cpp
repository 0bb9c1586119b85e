/*
 * Joins a window state's selection signals to the one shared toolbar: a request shows or moves it,
 * while a close request or the end of the state closes it.
 */
#include "ai/ui/AISelectionToolbarBinding.h"

#include "ai/PromptStore.h"
#include "ai/ui/AISelectionToolbarPresenter.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QPointer>

void AISelectionToolbarBinding::follow(MainWindowState& state, PromptStore& prompts)
{
    // The toolbar keeps these callbacks and is shared by the application, so it can outlast either
    // object. Qt clears guarded pointers before it emits destroyed, so the close made then finds
    // `guard` null and calls nothing on the dying state.
    QPointer<MainWindowState> guard(&state);
    QPointer<PromptStore> library(&prompts);
    QObject::connect(
        &state, &MainWindowState::selectionToolbarRequested, &state, [guard, library](const NoteSelection& selection) {
            AISelectionToolbarPresenter& toolbar = AISelectionToolbarPresenter::shared();
            // A toolbar already up keeps the templates and callbacks it opened with and just
            // moves.
            if (toolbar.panel()) {
                toolbar.reposition(selection.screenRect);
                return;
            }
            toolbar.present(
                selection.screenRect, library ? library->templates() : QList<AIPromptTemplate>(),
                [guard](const AIPromptTemplate& picked) {
                    if (guard)
                        guard->pickSelectionTemplate(picked);
                },
                [guard] {
                    if (guard)
                        guard->selectionToolbarClosed();
                });
        });
    QObject::connect(&state, &MainWindowState::selectionToolbarCloseRequested, &state,
        [] { AISelectionToolbarPresenter::shared().close(); });
    // A toolbar must not outlive the window whose selection it stands for.
    QObject::connect(&state, &QObject::destroyed, [] { AISelectionToolbarPresenter::shared().close(); });
}

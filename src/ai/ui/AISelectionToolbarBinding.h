#pragma once

class MainWindowState;
class PromptStore;

// Puts the selection toolbar where the main window's selection hand-off asks: shown beside a new
// selection with the prompt library's current templates (moved there when it is already shown), closed
// when the selection goes. A pick and the toolbar's closing go back to the window state.
namespace AISelectionToolbarBinding {

void follow(MainWindowState& state, PromptStore& prompts);

} // namespace AISelectionToolbarBinding

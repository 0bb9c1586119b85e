#pragma once

// The import's open panel as a file dialog: several files may be chosen, folders cannot.
class MediaFileDialog {
public:
    // Makes the engine's import use this dialog. Called once at start-up, after the application exists.
    static void install();
};

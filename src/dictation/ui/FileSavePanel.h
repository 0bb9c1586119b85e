#pragma once

// The save panel of the desktop: a file dialog over the active window, installed into SavePanel.
class FileSavePanel {
public:
    // Call once after the application object exists.
    static void install();
};

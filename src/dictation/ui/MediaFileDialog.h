#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// The import's open panel as a file dialog: several files may be chosen, folders cannot. Its filters are
// "Аудио и видео" (the given patterns) and "Все файлы"; it opens in the folder the last import came from.
class MediaFileDialog {
public:
    // Makes the engine's import use this dialog. Called once at start-up, after the application exists.
    static void install();

    // The dialog as the import shows it, not yet shown. `patterns` are the file patterns of the media
    // filter, separated by blanks.
    static QFileDialog* create(const QString& patterns, QWidget* parent);

    // The preference that keeps the folder of the last files chosen.
    static const QString& lastFolderKey();
};

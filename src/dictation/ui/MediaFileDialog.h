#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QFileDialog;
class QWidget;

// The import's open panel as a file dialog: several files may be chosen, folders cannot. Its filters are
// "Аудио и видео" (the given patterns) and "Все файлы"; it opens in the folder the last import came from.
class MediaFileDialog {
public:
    // Runs the dialog modally over the active window; the files chosen, in the dialog's order, or nothing
    // when cancelled. Keeps the folder they came from for the next time.
    static QList<QUrl> choose(const QString& patterns);

    // The dialog as the import shows it, not yet shown. `patterns` are the file patterns of the media
    // filter, separated by blanks.
    static QFileDialog* create(const QString& patterns, QWidget* parent);
};

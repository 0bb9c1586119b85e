#include "dictation/ui/FileSavePanel.h"

#include "dictation/SavePanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

void FileSavePanel::install()
{
    SavePanel::install([](const QString& title, const QString& proposedName) -> std::optional<QString> {
        // The proposed name starts in the user's documents folder; no file types are imposed, and the
        // dialog itself asks before replacing an existing file.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        const QString path
            = QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QDir(folder).filePath(proposedName));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    });
}

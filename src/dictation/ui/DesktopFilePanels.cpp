#include "dictation/ui/DesktopFilePanels.h"

#include "dictation/ui/MediaFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QList<QUrl> DesktopFilePanels::chooseMediaFiles(const QString& nameFilter)
{
    return MediaFileDialog::choose(nameFilter);
}

std::optional<QString> DesktopFilePanels::chooseSavePath(const QString& title, const QString& proposedName)
{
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
}

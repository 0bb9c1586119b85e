#include "dictation/ui/DesktopFilePanels.h"

#include "dictation/ui/FileDialogLocaleModel.h"
#include "dictation/ui/MediaFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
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
    QPointer<QFileDialog> dialog
        = new QFileDialog(QApplication::activeWindow(), title, QDir(folder).filePath(proposedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    FileDialogLocaleModel::applyTo(dialog);
    const bool chosen = dialog->exec() == QDialog::Accepted;
    // The dialog may have gone with its parent while it ran.
    if (!dialog)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    if (!chosen || files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

#include "dictation/ui/MediaFileDialog.h"

#include "common/Preferences.h"
#include "dictation/ui/FileDialogLocaleModel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

QFileDialog* MediaFileDialog::create(const QString& patterns, QWidget* parent)
{
    // No title or button text of our own: the dialog's defaults say enough.
    auto* dialog = new QFileDialog(parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The media filter holds dozens of patterns: the list shows the filters' names only.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    FileDialogLocaleModel::applyTo(dialog);
    dialog->setNameFilters(
        { QCoreApplication::translate("Brimvel", "Аудио и видео") + QStringLiteral(" (") + patterns + QLatin1Char(')'),
            QCoreApplication::translate("Brimvel", "Все файлы") + QStringLiteral(" (*)") });
    const QString last = Preferences::shared().get(PreferenceKeys::importLastFolder);
    dialog->setDirectory(!last.isEmpty() && QDir(last).exists() ? last : QDir::homePath());
    return dialog;
}

QList<QUrl> MediaFileDialog::choose(const QString& patterns)
{
    QPointer<QFileDialog> dialog = create(patterns, QApplication::activeWindow());
    const bool chosen = dialog->exec() == QDialog::Accepted;
    // The dialog may have gone with its parent while it ran.
    if (!dialog)
        return {};
    QList<QUrl> urls;
    if (chosen) {
        for (const QString& f : dialog->selectedFiles())
            urls << QUrl::fromLocalFile(f);
        // The folder the files came from (a typed path may point away from the folder shown).
        if (!urls.isEmpty())
            Preferences::shared().set(
                PreferenceKeys::importLastFolder, QFileInfo(urls.first().toLocalFile()).absolutePath());
    }
    delete dialog;
    return urls;
}

#include "dictation/ui/MediaFileDialog.h"

#include "dictation/MediaOpenPanel.h"

#include <QApplication>
#include <QFileDialog>

void MediaFileDialog::install()
{
    MediaOpenPanel::setChooser([](const QString& nameFilter) {
        // No title or button text of our own: the dialog's defaults say enough.
        const QStringList files
            = QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString(), QString(), nameFilter);
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        return urls;
    });
}

/*
 * Names the kind of an entry for a file dialog: folders, disk roots and links get translated words
 * here, and files fall through to Qt's own description.
 */
#include "dictation/ui/FileDialogIconProvider.h"

#include <QCoreApplication>
#include <QDir>

FileDialogIconProvider* FileDialogIconProvider::shared()
{
    static FileDialogIconProvider* instance = new FileDialogIconProvider;
    return instance;
}

QString FileDialogIconProvider::type(const QFileInfo& info) const
{
    if (info.isFile())
        return QFileIconProvider::type(info);
    // QFileInfo looks through links, so a link to a folder counts as a folder; the link test below
    // catches those whose target is gone.
    if (info.isDir())
        return QDir(info.absoluteFilePath()).isRoot() ? QCoreApplication::translate("Brimvel", "Диск")
                                                      : QCoreApplication::translate("Brimvel", "Папка");
    if (info.isSymLink())
        return QCoreApplication::translate("Brimvel", "Ссылка");
    return QFileIconProvider::type(info);
}

/*
 * Puts a proxy between a file dialog and its file system model that writes the size and date texts
 * itself and passes other requests through. One call equips a dialog with this proxy and the
 * shared icon provider.
 */
#include "dictation/ui/FileDialogLocaleModel.h"

#include "dictation/ui/FileDialogIconProvider.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace {
// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;
} // namespace

FileDialogLocaleModel::FileDialogLocaleModel(QObject* parent)
    : QIdentityProxyModel(parent)
{
}

void FileDialogLocaleModel::applyTo(QFileDialog* dialog)
{
    dialog->setIconProvider(FileDialogIconProvider::shared());
    // The dialog is the proxy's parent, so the proxy is deleted with it.
    dialog->setProxyModel(new FileDialogLocaleModel(dialog));
}

QVariant FileDialogLocaleModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()
        || (index.column() != kSizeColumn && index.column() != kDateColumn))
        return QIdentityProxyModel::data(index, role);
    // The file system model understands its own indexes, not the proxy's, so the index is
    // translated before sizes and dates are read.
    const QModelIndex source = mapToSource(index);
    if (index.column() == kSizeColumn)
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
}

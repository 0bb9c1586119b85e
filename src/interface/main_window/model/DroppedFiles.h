#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

// What a drop on the main window hands to the import: the local file URLs it carries. A drag qualifies
// only when it carries at least one; plain text, and URLs of any other kind (web addresses, remote
// files), are refused. Folders and documents are passed on: the import keeps only audio and video.
namespace DroppedFiles {

// The local file URLs of the drag, in the order the drag lists them.
QList<QUrl> localFileUrls(const QMimeData* mime);
bool accepts(const QMimeData* mime);

} // namespace DroppedFiles

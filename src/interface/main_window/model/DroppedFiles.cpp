/*
 * Reduces a drag to its usable local files; the accept test runs the same filter, so the two
 * cannot disagree.
 */
#include "interface/main_window/model/DroppedFiles.h"

#include <QMimeData>

namespace DroppedFiles {

QList<QUrl> localFileUrls(const QMimeData* mime)
{
    QList<QUrl> out;
    if (!mime || !mime->hasUrls())
        return out;
    const QList<QUrl> urls = mime->urls();
    out.reserve(urls.size());
    // Relative order is kept; URLs that fail are skipped, not fatal.
    for (const QUrl& url : urls)
        if (url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty())
            out.append(url);
    return out;
}

bool accepts(const QMimeData* mime)
{
    return !localFileUrls(mime).isEmpty();
}

} // namespace DroppedFiles

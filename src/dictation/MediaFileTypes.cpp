/*
 * Decides which files count as media and builds the matching filter for the open panel. A URL is
 * judged by its extension first, and the type database is asked only when that fails. The check
 * and the filter share conformsTo(), which accepts a type through its ancestors as well as its own
 * name.
 */
#include "dictation/MediaFileTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

bool conformsTo(const QMimeType& type, QLatin1String family)
{
    if (type.name().startsWith(family))
        return true;
    const QStringList ancestors = type.allAncestors();
    for (const QString& a : ancestors)
        if (a.startsWith(family))
            return true;
    return false;
}

} // namespace

const QStringList& MediaFileTypes::extensions()
{
    static const QStringList list { QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"),
        QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("aac"), QStringLiteral("flac"),
        QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("mp4"), QStringLiteral("mov"),
        QStringLiteral("m4v"), QStringLiteral("webm"), QStringLiteral("mkv"), QStringLiteral("avi") };
    return list;
}

bool MediaFileTypes::isMediaUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // Only the part after the last dot counts: "Talk.MP3" gives "mp3" and passes, without a check
    // that the file exists.
    if (extensions().contains(info.suffix().toLower()))
        return true;
    if (!info.exists())
        return false;
    // By content (and name): a folder reads as inode/directory, a text file as text/plain.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The default type means the database recognised nothing, so it says nothing about the
    // content.
    if (!type.isValid() || type.isDefault())
        return false;
    return conformsTo(type, QLatin1String("audio/")) || conformsTo(type, QLatin1String("video/"));
}

QString MediaFileTypes::openPanelNameFilter()
{
    QStringList patterns;
    // Types can share patterns, and one type can conform to both families, hence the check for
    // duplicates.
    auto add = [&patterns](const QStringList& globs) {
        for (const QString& g : globs)
            if (!patterns.contains(g))
                patterns << g;
    };
    const QMimeDatabase db;
    const QList<QMimeType> all = db.allMimeTypes();
    for (const char* family : { "audio/", "video/" })
        for (const QMimeType& t : all)
            if (conformsTo(t, QLatin1String(family)))
                add(t.globPatterns());
    // These are offered even if the installed database lacks them.
    for (const char* ext : { "mp3", "m4a", "wav", "webm", "mkv", "ogg" })
        add({ QStringLiteral("*.") + QLatin1String(ext) });
    // The database lists its types in no fixed order: sorted, the filter reads the same on every run.
    patterns.sort();
    return patterns.join(QLatin1Char(' '));
}

/*
 * Turns a symbol name, a size and a colour into a pixmap. A fixed table sends the name either to
 * an icon of the desktop theme or to an SVG drawing held in the code; the image is rendered in
 * device pixels, used only as a mask for the colour, and kept in a cache shared by all callers.
 * When a source gives no image, the dashed "fallback" drawing steps in, and after that a plain
 * square, so a missing icon still takes up its space. The theme search paths are set up once,
 * before the first theme lookup.
 */
#include "common/IconRegistry.h"

#include <QBuffer>
#include <QCache>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

namespace {

// One line of the table. The pointers refer to string literals, so rows own nothing and stay valid
// for the whole run.
struct Row {
    const char* name;
    IconRegistry::Source source;
    // Read according to `source`: a theme icon name, or a key of bundled(). Two names may share a
    // target, as "i.circle" and "info.circle" do.
    const char* target;
};

using IconRegistry::Source;

// Every symbol the interface names. Theme names are the freedesktop "-symbolic" names that Adwaita
// and the other common themes ship.
const Row kTable[] = {
    { "chevron.down", Source::Theme, "pan-down-symbolic" },
    { "chevron.up", Source::Theme, "pan-up-symbolic" },
    { "chevron.right", Source::Theme, "pan-end-symbolic" },
    { "checkmark", Source::Theme, "object-select-symbolic" },
    { "checkmark.circle.fill", Source::Bundled, "checkmark.circle.fill" },
    { "xmark", Source::Theme, "window-close-symbolic" },
    { "xmark.circle.fill", Source::Bundled, "xmark.circle.fill" },
    { "xmark.octagon", Source::Bundled, "xmark.octagon" },
    { "play.fill", Source::Theme, "media-playback-start-symbolic" },
    { "pause.fill", Source::Theme, "media-playback-pause-symbolic" },
    { "doc.on.doc", Source::Theme, "edit-copy-symbolic" },
    { "doc.text", Source::Theme, "x-office-document-symbolic" },
    { "gearshape.fill", Source::Theme, "emblem-system-symbolic" },
    { "clock.fill", Source::Bundled, "clock.fill" },
    { "clock.arrow.circlepath", Source::Theme, "document-open-recent-symbolic" },
    { "chart.bar.fill", Source::Bundled, "chart.bar.fill" },
    { "magnifyingglass", Source::Theme, "edit-find-symbolic" },
    { "plus", Source::Theme, "list-add-symbolic" },
    { "trash", Source::Theme, "user-trash-symbolic" },
    { "arrow.clockwise", Source::Theme, "view-refresh-symbolic" },
    { "arrow.down.circle.fill", Source::Bundled, "arrow.down.circle.fill" },
    { "arrow.down.doc", Source::Theme, "document-open-symbolic" },
    { "arrow.down.doc.fill", Source::Theme, "document-open-symbolic" },
    { "square.and.arrow.up", Source::Theme, "document-send-symbolic" },
    { "square.and.pencil", Source::Theme, "document-edit-symbolic" },
    { "pencil.and.outline", Source::Theme, "accessories-text-editor-symbolic" },
    { "info.circle", Source::Bundled, "info.circle" },
    { "i.circle", Source::Bundled, "info.circle" },
    { "exclamationmark.triangle", Source::Theme, "dialog-warning-symbolic" },
    { "exclamationmark.triangle.fill", Source::Theme, "dialog-warning-symbolic" },
    { "lock.fill", Source::Theme, "changes-prevent-symbolic" },
    { "icloud.fill", Source::Theme, "weather-overcast-symbolic" },
    { "mic.fill", Source::Theme, "audio-input-microphone-symbolic" },
    { "video.fill", Source::Theme, "camera-video-symbolic" },
    { "text.alignleft", Source::Theme, "format-justify-left-symbolic" },
    { "book.fill", Source::Theme, "accessories-dictionary-symbolic" },
    { "terminal.fill", Source::Theme, "utilities-terminal-symbolic" },
    { "rectangle.stack.fill", Source::Theme, "view-paged-symbolic" },
    { "slider.horizontal.3", Source::Bundled, "slider.horizontal.3" },
    { "waveform", Source::Bundled, "waveform" },
    { "bolt.fill", Source::Bundled, "bolt.fill" },
    // The prompt templates' symbols.
    { "sparkles", Source::Bundled, "sparkles" },
    { "wrench.and.screwdriver", Source::Bundled, "wrench.and.screwdriver" },
    { "briefcase", Source::Bundled, "briefcase" },
    { "text.quote", Source::Bundled, "text.quote" },
    { "checklist", Source::Theme, "view-list-bullet-symbolic" },
    { "character.cursor.ibeam", Source::Bundled, "character.cursor.ibeam" },
    { "globe", Source::Bundled, "globe" },
    { "tag", Source::Bundled, "tag" },
    { "lightbulb", Source::Bundled, "lightbulb" },
    { "target", Source::Bundled, "target" },
    { "envelope", Source::Theme, "mail-unread-symbolic" },
    { "questionmark", Source::Bundled, "questionmark" },
};

// Joins the body to the surrounding tag by literal concatenation, so the body must be made of
// string literals. Coordinates inside it run from 0 to 16 on both axes, whatever size is finally
// drawn.
#define SVG(body)                                                                                                      \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">" body "</svg>"

// Our own drawings, black on transparent, tinted when drawn.
const QHash<QString, QByteArray>& bundled()
{
    // Built on the first call and shared from then on. A Bundled row's target must match a key
    // here exactly, or renderBundled() shows the "fallback" drawing in its place. That entry has
    // no row in kTable and is asked for by key alone.
    static const QHash<QString, QByteArray> drawings = {
        { QStringLiteral("sparkles"),
            SVG("<path d=\"M6.5 1 C7.1 4.6 8.1 5.6 11.7 6.2 C8.1 6.8 7.1 7.8 6.5 11.4 C5.9 7.8 4.9 6.8 1.3 6.2 C4.9 "
                "5.6 "
                "5.9 4.6 6.5 1 Z\"/><path d=\"M12.3 8.8 C12.6 10.5 13.2 11.1 14.9 11.4 C13.2 11.7 12.6 12.3 12.3 14 "
                "C12 12.3 11.4 11.7 9.7 11.4 C11.4 11.1 12 10.5 12.3 8.8 Z\"/><circle cx=\"3.2\" cy=\"13\" "
                "r=\"1.2\"/>") },
        { QStringLiteral("waveform"),
            SVG("<rect x=\"0.8\" y=\"6.5\" width=\"1.6\" height=\"3\" rx=\"0.8\"/><rect x=\"3.6\" y=\"4\" "
                "width=\"1.6\" "
                "height=\"8\" rx=\"0.8\"/><rect x=\"6.4\" y=\"1.5\" width=\"1.6\" height=\"13\" rx=\"0.8\"/><rect "
                "x=\"9.2\" y=\"4.5\" width=\"1.6\" height=\"7\" rx=\"0.8\"/><rect x=\"12\" y=\"3\" width=\"1.6\" "
                "height=\"10\" rx=\"0.8\"/><rect x=\"14.6\" y=\"6.5\" width=\"1.2\" height=\"3\" rx=\"0.6\"/>") },
        { QStringLiteral("bolt.fill"), SVG("<path d=\"M9.5 0.8 L3 9.2 H7.4 L6.3 15.2 L13 6.6 H8.6 Z\"/>") },
        { QStringLiteral("chart.bar.fill"),
            SVG("<rect x=\"1.5\" y=\"9\" width=\"3.4\" height=\"5.5\" rx=\"1\"/><rect x=\"6.3\" y=\"5.5\" "
                "width=\"3.4\" "
                "height=\"9\" rx=\"1\"/><rect x=\"11.1\" y=\"1.5\" width=\"3.4\" height=\"13\" rx=\"1\"/>") },
        { QStringLiteral("clock.fill"),
            SVG("<path fill-rule=\"evenodd\" d=\"M0.5 8 A7.5 7.5 0 1 0 15.5 8 A7.5 7.5 0 1 0 0.5 8 Z M7.2 3.5 H8.8 "
                "V7.4 "
                "L11.4 9.4 L10.5 10.7 L7.2 8.2 Z\"/>") },
        { QStringLiteral("xmark.circle.fill"),
            SVG("<path fill-rule=\"evenodd\" d=\"M0.5 8 A7.5 7.5 0 1 0 15.5 8 A7.5 7.5 0 1 0 0.5 8 Z M9.70 5.17 L10.83 "
                "6.30 L9.13 8.00 L10.83 9.70 L9.70 10.83 L8.00 9.13 L6.30 10.83 L5.17 9.70 L6.87 8.00 L5.17 6.30 L6.30 "
                "5.17 L8.00 6.87 Z\"/>") },
        { QStringLiteral("checkmark.circle.fill"),
            SVG("<path fill-rule=\"evenodd\" d=\"M0.5 8 A7.5 7.5 0 1 0 15.5 8 A7.5 7.5 0 1 0 0.5 8 Z M4.2 8.2 L5.3 7.1 "
                "L7 8.8 L10.7 5.1 L11.8 6.2 L7 11 Z\"/>") },
        { QStringLiteral("arrow.down.circle.fill"),
            SVG("<path fill-rule=\"evenodd\" d=\"M0.5 8 A7.5 7.5 0 1 0 15.5 8 A7.5 7.5 0 1 0 0.5 8 Z M7.20 3.50 L8.80 "
                "3.50 L8.80 8.60 L10.90 6.50 L12.00 7.60 L8.00 11.60 L4.00 7.60 L5.10 6.50 L7.20 8.60 Z\"/>") },
        { QStringLiteral("briefcase"),
            SVG("<path fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" d=\"M5.5 4.8 V3.2 H10.5 V4.8\"/><rect "
                "x=\"1.2\" y=\"4.8\" width=\"13.6\" height=\"9.2\" rx=\"1.6\" fill=\"none\" stroke=\"black\" "
                "stroke-width=\"1.5\"/><rect x=\"1.2\" y=\"8.2\" width=\"13.6\" height=\"1.3\"/>") },
        { QStringLiteral("text.quote"),
            SVG("<rect x=\"1.2\" y=\"2.5\" width=\"1.6\" height=\"11\" rx=\"0.8\"/><rect x=\"5\" y=\"3.2\" "
                "width=\"9.8\" "
                "height=\"1.6\" rx=\"0.8\"/><rect x=\"5\" y=\"7.2\" width=\"9.8\" height=\"1.6\" rx=\"0.8\"/><rect "
                "x=\"5\" y=\"11.2\" width=\"6.5\" height=\"1.6\" rx=\"0.8\"/>") },
        { QStringLiteral("tag"),
            SVG("<path fill-rule=\"evenodd\" d=\"M1.2 1.2 H7.6 L14.8 8.4 L8.4 14.8 L1.2 7.6 Z M3.4 4.6 A1.2 1.2 0 1 0 "
                "5.8 "
                "4.6 A1.2 1.2 0 1 0 3.4 4.6 Z\"/>") },
        { QStringLiteral("lightbulb"),
            SVG("<path fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" d=\"M5.6 11 C5.6 9.2 3 8.3 3 5.6 A5 5 0 0 1 "
                "13 "
                "5.6 C13 8.3 10.4 9.2 10.4 11 Z\"/><rect x=\"5.6\" y=\"12.3\" width=\"4.8\" height=\"1.4\" "
                "rx=\"0.7\"/><rect x=\"6.4\" y=\"14.3\" width=\"3.2\" height=\"1.2\" rx=\"0.6\"/>") },
        { QStringLiteral("target"),
            SVG("<circle cx=\"8\" cy=\"8\" r=\"6.8\" fill=\"none\" stroke=\"black\" stroke-width=\"1.4\"/><circle "
                "cx=\"8\" cy=\"8\" r=\"3.9\" fill=\"none\" stroke=\"black\" stroke-width=\"1.4\"/><circle cx=\"8\" "
                "cy=\"8\" r=\"1.5\"/>") },
        { QStringLiteral("info.circle"),
            SVG("<circle cx=\"8\" cy=\"8\" r=\"6.8\" fill=\"none\" stroke=\"black\" stroke-width=\"1.4\"/><rect "
                "x=\"7.25\" "
                "y=\"7\" width=\"1.5\" height=\"4.8\" rx=\"0.6\"/><circle cx=\"8\" cy=\"4.9\" r=\"0.95\"/>") },
        { QStringLiteral("slider.horizontal.3"),
            SVG("<g stroke=\"black\" stroke-width=\"1.4\" stroke-linecap=\"round\" fill=\"none\"><path d=\"M1.5 3.5 "
                "H14.5 "
                "M1.5 8 H14.5 M1.5 12.5 H14.5\"/></g><circle cx=\"10.5\" cy=\"3.5\" r=\"2\"/><circle cx=\"5\" cy=\"8\" "
                "r=\"2\"/><circle cx=\"9\" cy=\"12.5\" r=\"2\"/>") },
        { QStringLiteral("wrench.and.screwdriver"),
            SVG("<g stroke=\"black\" stroke-linecap=\"round\" fill=\"none\"><path stroke-width=\"2\" d=\"M3 13 L9.2 "
                "6.8\"/>"
                "<path stroke-width=\"1.6\" d=\"M10.2 2.2 A3.2 3.2 0 1 0 13.8 5.8 L12 6 L10 4 Z\"/><path "
                "stroke-width=\"1.6\" d=\"M13 13 L8.5 8.5\"/><path stroke-width=\"2.6\" d=\"M4 2.5 L6.3 4.8\"/></g>") },
        { QStringLiteral("character.cursor.ibeam"),
            SVG("<g stroke=\"black\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
                "fill=\"none\"><path d=\"M1.2 13 L4.8 3 L8.4 13 M2.6 9.5 H7\"/><path d=\"M12.5 2.5 V13.5 M10.8 2.2 "
                "H14.2 "
                "M10.8 13.8 H14.2\"/></g>") },
        { QStringLiteral("globe"),
            SVG("<g stroke=\"black\" stroke-width=\"1.3\" fill=\"none\"><circle cx=\"8\" cy=\"8\" r=\"6.8\"/><ellipse "
                "cx=\"8\" cy=\"8\" rx=\"2.9\" ry=\"6.8\"/><path d=\"M1.2 8 H14.8 M2.3 4.5 H13.7 M2.3 11.5 "
                "H13.7\"/></g>") },
        { QStringLiteral("questionmark"),
            SVG("<path fill=\"none\" stroke=\"black\" stroke-width=\"1.8\" stroke-linecap=\"round\" d=\"M4.8 5 A3.2 "
                "3.2 0 1 "
                "1 9.4 7.9 C8.4 8.5 8 9 8 10.3\"/><circle cx=\"8\" cy=\"13.4\" r=\"1.15\"/>") },
        { QStringLiteral("xmark.octagon"),
            SVG("<path fill-rule=\"evenodd\" d=\"M15.02 10.91 L10.91 15.02 L5.09 15.02 L0.98 10.91 L0.98 5.09 L5.09 "
                "0.98 L10.91 0.98 L15.02 5.09 Z "
                "M9.70 5.17 L10.83 6.30 L9.13 8.00 L10.83 9.70 L9.70 10.83 L8.00 9.13 L6.30 10.83 L5.17 9.70 L6.87 "
                "8.00 L5.17 6.30 L6.30 5.17 L8.00 6.87 Z\"/>") },
        { QStringLiteral("fallback"),
            SVG("<rect x=\"2\" y=\"2\" width=\"12\" height=\"12\" rx=\"3\" fill=\"none\" stroke=\"black\" "
                "stroke-width=\"1.5\" stroke-dasharray=\"2.5 1.8\"/>") },
    };
    return drawings;
}

#undef SVG

// Draws one bundled SVG as a square of `px` device pixels. An unknown key gives the dashed
// fallback drawing; a null image comes back only when the SVG cannot be read at all.
QImage renderBundled(const QString& key, int px)
{
    QByteArray data = bundled().value(key);
    if (data.isEmpty())
        data = bundled().value(QStringLiteral("fallback"));
    // The buffer reads straight from `data` without copying it, so `data` must be declared first
    // and outlive both buffer and reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is named outright, so nothing is guessed from the content. It needs Qt's SVG
    // image plugin; without it read() returns a null image, which pixmap() handles.
    QImageReader reader(&buffer, "svg");
    // Set before read(), so that the shapes are drawn at the final size and stay sharp instead of
    // being enlarged from 16 pixels.
    reader.setScaledSize(QSize(px, px));
    return reader.read();
}

// Prepares Qt's icon lookup once per process. Later changes to the environment variables read here
// have no effect.
void ensureThemeFallback()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Some platform plugins (offscreen, bare X) search only Qt's resources: add the XDG icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    // Empty parts are skipped, so "/a::/b" gives two folders. When the variable is unset or empty,
    // the two defaults of the XDG base directory specification take over.
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dataDirs.isEmpty())
        dataDirs = { QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share") };
    // The order counts, as earlier folders are searched first: the user's own icons come before
    // those installed for the whole system. All of them go behind the paths Qt already has.
    QStringList wanted = { QDir::homePath() + QStringLiteral("/.icons") };
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
    wanted << dataHome + QStringLiteral("/icons");
    for (const QString& dir : dataDirs)
        wanted << dir + QStringLiteral("/icons");
    bool added = false;
    for (const QString& dir : wanted) {
        // Folders already listed or not present on disk are left out, so the search list gains no
        // duplicates or dead entries.
        if (!paths.contains(dir) && QDir(dir).exists()) {
            paths << dir;
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(paths);
    // A fallback theme somebody has already chosen is kept. "hicolor" counts as no choice, since
    // it is the base theme that the icon theme specification makes every theme fall back to.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // Without a desktop session (tests, bare X) there is no theme at all: use the one the setup installs.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

// Fetches a theme icon that fits a square of `px` device pixels. A null image means the theme has
// no such icon, and pixmap() then turns to the fallback drawing.
QImage renderTheme(const QString& themeName, int px)
{
    // Must come before hasThemeIcon(), whose answer depends on the search paths and theme names
    // set there.
    ensureThemeFallback();
    if (!QIcon::hasThemeIcon(themeName))
        return {};
    const QIcon icon = QIcon::fromTheme(themeName);
    QImage image = icon.pixmap(QSize(px, px)).toImage();
    // A theme may hold only other sizes, and QIcon does not enlarge a bitmap: a 16 pixel icon
    // asked for at 24 comes back as 16 and is scaled up here. The proportions are kept, so an
    // image of 16 by 10 becomes 24 by 15 and tinted() has to centre it.
    if (image.size() != QSize(px, px))
        image = image.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Recolours an image by its opacity alone: the colours it was drawn in are dropped and `color`
// takes their place. This is why the drawings can be plain black and why a theme icon ends up in a
// single colour.
QImage tinted(QImage image, int px, const QColor& color)
{
    QImage out(px, px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the clearing, leftovers around the drawing
    // would have an opacity of their own and be tinted too.
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Half the spare space goes on each side: an image of 24 by 15 in a square of 24 starts at x 0
    // and y 4.5.
    p.drawImage(QPointF((px - image.width()) / 2.0, (px - image.height()) / 2.0), image);
    // Switched only after the image is down. SourceIn keeps the new colour in proportion to the
    // opacity already there, so smooth edges survive, and a colour with alpha 0.5 over a pixel of
    // alpha 0.5 gives 0.25.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    // Ends the painting while `out` is still local, so that no active painter is attached to the
    // image being returned.
    p.end();
    return out;
}

} // namespace

// Looks a name up in a hash made from kTable on the first call. The result is a copy, so callers
// cannot alter the table.
IconRegistry::Entry IconRegistry::entry(const QString& name)
{
    static const QHash<QString, Entry> table = [] {
        QHash<QString, Entry> t;
        for (const Row& row : kTable) {
            Entry e;
            e.source = row.source;
            // Only the field that belongs to the source is filled; the other keeps its default, so
            // `source` has to be checked before either is read.
            if (row.source == Source::Theme)
                e.themeName = QString::fromLatin1(row.target);
            else
                e.bundledName = QString::fromLatin1(row.target);
            // With a name listed twice, the later row would replace the earlier one here, while
            // names() would still return both.
            t.insert(QString::fromLatin1(row.name), e);
        }
        return t;
    }();
    // An unknown name gives a default Entry. contains() relies on the source of such an entry
    // being Source::Fallback, a value no row of kTable uses.
    return table.value(name, Entry {});
}

// Tells whether the table knows the name, not whether the icon can be drawn: a listed theme icon
// may still be absent from the current theme.
bool IconRegistry::contains(const QString& name)
{
    return entry(name).source != Source::Fallback;
}

// Walks kTable itself and not the hash in entry(), so the names come in the order of the table,
// aliases included.
QStringList IconRegistry::names()
{
    QStringList out;
    for (const Row& row : kTable)
        out << QString::fromLatin1(row.name);
    return out;
}

// Looks in the cache first, then renders, tints and stores. The image is made in device pixels and
// only the returned pixmap carries the ratio.
QPixmap IconRegistry::pixmap(const QString& name, int logicalSize, const QColor& color, qreal devicePixelRatio)
{
    // Size 16 at a ratio of 1.25 gives 20 pixels. At least one pixel is kept, so a size of zero
    // still leads to a valid image.
    const int px = qMax(1, qRound(logicalSize * devicePixelRatio));
    // For example "trash|32|ff000000" for opaque black; the colour's alpha is part of it. The
    // ratio is left out on purpose of sharing: 16 at ratio 2 and 32 at ratio 1 use the same image.
    const QString key
        = name % QLatin1Char('|') % QString::number(px) % QLatin1Char('|') % QString::number(color.rgba(), 16);
    // Guards the cache only. Rendering runs outside the lock, so two threads may draw the same key
    // at once; the later insert then simply replaces the earlier image.
    static QMutex mutex;
    // Each entry is inserted at the default cost of 1, so the limit is 400 images whatever their
    // size. Beyond it QCache deletes the least recently used.
    static QCache<QString, QImage> cache(400);
    {
        QMutexLocker lock(&mutex);
        if (const QImage* hit = cache.object(key)) {
            // Converted while the lock is held, because `hit` belongs to the cache and another
            // thread's insert could delete it.
            QPixmap pm = QPixmap::fromImage(*hit);
            pm.setDevicePixelRatio(devicePixelRatio);
            return pm;
        }
    }
    const Entry e = entry(name);
    QImage source;
    if (e.source == Source::Theme)
        source = renderTheme(e.themeName, px);
    else if (e.source == Source::Bundled)
        source = renderBundled(e.bundledName, px);
    // Reached for an unknown name, a theme without the icon or a drawing that could not be read.
    if (source.isNull())
        source = renderBundled(QStringLiteral("fallback"), px);
    if (source.isNull()) {
        // No SVG reader at all: a plain square keeps the layout and shows something is missing.
        source = QImage(px, px, QImage::Format_ARGB32_Premultiplied);
        // Any opaque colour would do, as tinted() uses only the opacity.
        source.fill(Qt::black);
    }
    const QImage result = tinted(source, px, color);
    {
        QMutexLocker lock(&mutex);
        // The cache takes ownership of this copy and deletes it on eviction. Both QImage objects
        // share their pixels, so little is copied.
        cache.insert(key, new QImage(result));
    }
    // Made from the local `result`, not from the cached object, which may be gone once the lock is
    // released.
    QPixmap pm = QPixmap::fromImage(result);
    // Brings the pixmap back to its logical size: 32 pixels at a ratio of 2 are laid out as 16.
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

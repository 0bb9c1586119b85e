/*
 * Writes styled runs into a text document. The document is emptied, then each run is cut out of
 * the text by its offsets and inserted at one moving cursor, with a format built from the body
 * font and the run's styles. The link check decides for each run whether its destination becomes
 * an anchor.
 */
#include "ai/AIMarkdownDocument.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

// A host is required besides the scheme, so "https:notes" and the relative "docs/a.md" are both
// refused.
bool AIMarkdownDocument::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

void AIMarkdownDocument::fill(
    QTextDocument& document, const AIStyledText& text, const QFont& bodyFont, const QColor& linkColor)
{
    document.clear();
    document.setDefaultFont(bodyFont);
    // The platform's fixed-pitch font; where it names none (offscreen), fontconfig's "monospace".
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QStringList codeFamilies
        = QFontInfo(fixed).fixedPitch() ? QStringList { fixed.family() } : QStringList { QStringLiteral("monospace") };

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const AIStyledRun& run : text.runs) {
        QTextCharFormat format;
        format.setFont(bodyFont);
        // Styles are bits and add up: 9, which is Code and Strong, gives bold fixed-pitch text.
        if (run.styles & AIStyledRun::Code) {
            format.setFontFamilies(codeFamilies);
            format.setFontFixedPitch(true);
        }
        if (run.styles & AIStyledRun::Strong)
            format.setFontWeight(QFont::Bold);
        if (run.styles & AIStyledRun::Emphasis)
            format.setFontItalic(true);
        if (run.styles & AIStyledRun::Strikethrough)
            format.setFontStrikeOut(true);
        if (!run.link.isEmpty()) {
            const QUrl url(run.link);
            if (isOpenableLink(url)) {
                format.setAnchor(true);
                format.setAnchorHref(url.toString(QUrl::FullyEncoded));
                format.setFontUnderline(true);
                format.setForeground(linkColor);
            }
        }
        // Line feeds become paragraph breaks, as the document keeps lines.
        const QStringList lines = text.text.mid(run.start, run.length).split(u'\n');
        // The run "a\nb" inserts "a", opens a block and inserts "b". After a final line feed the
        // last part is empty, so a block is opened and stays empty.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            if (!lines.at(i).isEmpty())
                cursor.insertText(lines.at(i), format);
        }
    }
    cursor.endEditBlock();
}

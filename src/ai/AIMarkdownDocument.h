#pragma once

#include "ai/AIMarkdown.h"

#include <QColor>
#include <QFont>

class QTextDocument;
class QUrl;

// The look of an answer rendered from Markdown: the styled runs written into a text document in the
// given body font, strong runs bold, emphasis italic, struck-out runs struck out, code in the fixed-pitch
// font, links underlined in `linkColor`. Headings and list items keep the body size. Only links a
// browser may be handed (http and https) become links; any other destination stays plain text.
namespace AIMarkdownDocument {

void fill(QTextDocument& document, const AIStyledText& text, const QFont& bodyFont, const QColor& linkColor);
// Whether a link of an answer may be opened: http and https addresses only.
bool isOpenableLink(const QUrl& url);

} // namespace AIMarkdownDocument

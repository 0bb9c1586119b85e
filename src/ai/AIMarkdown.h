#pragma once

#include <QList>
#include <QString>
#include <optional>

// One stretch of styled text: the inline styles of a Markdown answer, without fonts or colours (the view
// applies its own).
struct AIStyledRun {
    enum Style { Plain = 0, Strong = 1, Emphasis = 2, Strikethrough = 4, Code = 8 };
    qsizetype start = 0;
    qsizetype length = 0;
    int styles = Plain;
    QString link; // the destination of a link, empty otherwise

    bool operator==(const AIStyledRun& other) const = default;
};

// A text and its runs; the runs cover the text from start to end, one after another, and neighbours
// never have the same style and link.
struct AIStyledText {
    QString text;
    QList<AIStyledRun> runs;

    void append(const AIStyledText& other);
    void append(const QString& plain, int styles = AIStyledRun::Plain, const QString& link = QString());
};

// The answers of chat models, read as Markdown line by line. Headings, list items and blank lines are
// recognised here; within a line only inline syntax counts (emphasis, strong emphasis, strikethrough with
// two tildes, code spans, links); everything else is shown as written. It never fails.
namespace AIMarkdown {

// Every input line becomes one output line ending with a line break: a heading in strong emphasis, a list
// item with its mark ("• " or the number as written), a paragraph line, or an empty line.
AIStyledText renderedMarkdown(const QString& markdown);
// One line parsed for inline syntax only; white space kept as it is.
AIStyledText inlineStyled(const QString& line);
// The text of a heading line ("#" to "######", a space, the text), or nothing.
std::optional<QString> headingText(const QString& trimmedLine);
// The text shown for a bulleted or numbered list item, or nothing.
std::optional<QString> listItemText(const QString& trimmedLine);

} // namespace AIMarkdown

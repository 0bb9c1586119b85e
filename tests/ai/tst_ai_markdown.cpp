/*
 * Checks how Markdown in AI answers becomes plain text with styled runs. One table feeds single
 * lines to the inline parser, the other feeds whole texts to the line renderer, which adds
 * headings, bullets and numbers. Both turn the result into one string with notation(), so a single
 * comparison covers the text, the styles, the links and the limits of the runs.
 */
#include "ai/AIMarkdown.h"

#include <QTest>

// Runs are written inline for comparison: plain text as it is, a styled run as {FLAGS|text} with B strong,
// I emphasis, S strikethrough, C code and L=<url> a link.
static QString notation(const AIStyledText& styled)
{
    QString out;
    // The text is taken only through the runs, so a stretch that no run covers is missing from the
    // output and fails the comparison. Two plain runs side by side look like one.
    for (const AIStyledRun& run : styled.runs) {
        const QString text = styled.text.mid(run.start, run.length);
        // A link without any style still needs the braces, or its address would go unchecked.
        if (run.styles == AIStyledRun::Plain && run.link.isEmpty()) {
            out += text;
            continue;
        }
        // The letters are added in a fixed order, so strong inside emphasis and emphasis inside
        // strong both read BI.
        QString flags;
        if (run.styles & AIStyledRun::Strong)
            flags += u'B';
        if (run.styles & AIStyledRun::Emphasis)
            flags += u'I';
        if (run.styles & AIStyledRun::Strikethrough)
            flags += u'S';
        if (run.styles & AIStyledRun::Code)
            flags += u'C';
        if (!run.link.isEmpty())
            flags += QStringLiteral("L=") + run.link;
        out += u'{' + flags + u'|' + text + u'}';
    }
    return out;
}

class TstAIMarkdown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inlineRuns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "just text"
                               << "just text";
        QTest::newRow("emphasis") << "a *b* _c_"
                                  << "a {I|b} {I|c}";
        QTest::newRow("strong") << "**b** and __c__"
                                << "{B|b} and {B|c}";
        QTest::newRow("strong emphasis") << "***both***"
                                         << "{BI|both}";
        // The closing run of three stars is split: one star ends the emphasis and the other two
        // end the strong text.
        QTest::newRow("nested") << "**bold *and it***"
                                << "{B|bold }{BI|and it}";
        QTest::newRow("strike pair") << "~~gone~~ ok"
                                     << "{S|gone} ok";
        QTest::newRow("single tilde stays") << "~no~"
                                            << "~no~";
        QTest::newRow("code") << "run `a *b*` now"
                              << "run {C|a *b*} now";
        // A double backtick as delimiter lets a single one stand inside the code. One space is
        // dropped at each end, which is what allows the code to start or end with a backtick.
        QTest::newRow("code strips one space") << "`` `x` ``"
                                               << "{C|`x`}";
        QTest::newRow("unclosed code") << "a `b"
                                       << "a `b";
        // Balanced parentheses belong to the address, so the link ends at the second closing one.
        QTest::newRow("link") << "see [docs](https://x.org/a_(b)) now"
                              << "see {L=https://x.org/a_(b)|docs} now";
        QTest::newRow("link with title") << "[t](u \"title\")"
                                         << "{L=u|t}";
        QTest::newRow("styled link text") << "[**a**](u)"
                                          << "{BL=u|a}";
        // The inner link wins, and the outer brackets and address stay as text.
        QTest::newRow("no link in link") << "[a [b](c) d](e)"
                                         << "[a {L=c|b} d](e)";
        QTest::newRow("reference link stays") << "[a][b] and [c]"
                                              << "[a][b] and [c]";
        QTest::newRow("image shows its text") << "![alt](p.png)"
                                              << "alt";
        QTest::newRow("autolink") << "<https://a.b/c>"
                                  << "{L=https://a.b/c|https://a.b/c}";
        // The mailto: prefix goes only into the link, not into the visible text.
        QTest::newRow("email autolink") << "<me@x.org>"
                                        << "{L=mailto:me@x.org|me@x.org}";
        QTest::newRow("html stays") << "<b>x</b>"
                                    << "<b>x</b>";
        // A backslash is dropped only before punctuation; before a letter it stays. The literals
        // double each one for C++.
        QTest::newRow("escapes") << "\\*not\\* \\_x\\_ \\a"
                                 << "*not* _x_ \\a";
        // Decimal 1046 and hexadecimal 41 are the code points of Ж and A. An unknown entity name
        // is left as typed.
        QTest::newRow("entities") << "&amp; &#1046; &#x41; &bogus;"
                                  << "& Ж A &bogus;";
        // Underscores inside a word are not markers, which protects identifiers, whereas stars
        // inside a word are, as the next case shows.
        QTest::newRow("intraword underscore") << "snake_case_name"
                                              << "snake_case_name";
        QTest::newRow("intraword star") << "a*b*c"
                                        << "a{I|b}c";
        QTest::newRow("space after opener") << "* not *"
                                            << "* not *";
        // The double star could both open and close, and its length plus that of a single star is
        // 3, a multiple of three, so CommonMark forbids pairing them. The two single stars pair
        // instead and the double one stays as text.
        QTest::newRow("rule of three") << "*a**b*"
                                       << "{I|a**b}";
        QTest::newRow("unmatched") << "**open only"
                                   << "**open only";
        QTest::newRow("whitespace kept") << "a   *b*  "
                                         << "a   {I|b}  ";
        QTest::newRow("cyrillic") << "Это **важно**, да"
                                  << "Это {B|важно}, да";
        QTest::newRow("punctuation flanking") << "\"*цитата*\""
                                              << "\"{I|цитата}\"";
    }

    void inlineRuns()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(notation(AIMarkdown::inlineStyled(line)), expected);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        // Each line of the result ends with a line feed, the last one included, so even an empty
        // input gives one.
        QTest::newRow("empty") << ""
                               << "\n";
        QTest::newRow("heading") << "## Итоги"
                                 << "{B|Итоги}\n";
        // Closing signs are kept as part of the title, unlike in CommonMark.
        QTest::newRow("heading keeps closing run") << "# Title ##"
                                                   << "{B|Title ##}\n";
        // Inline styles are added to the strong style of the heading, so the emphasized part
        // carries both.
        QTest::newRow("heading with emphasis") << "### a *b*"
                                               << "{B|a }{BI|b}\n";
        // Six signs are the most a heading can have in Markdown; with seven the line stays as it
        // is.
        QTest::newRow("seven signs") << "####### x"
                                     << "####### x\n";
        QTest::newRow("sign without space") << "#tag"
                                            << "#tag\n";
        // Only a space after the sign makes a heading, not a tab.
        QTest::newRow("sign and tab") << "#\tx"
                                      << "#\tx\n";
        QTest::newRow("bullets") << "- one\n* two\n+ three"
                                 << "• one\n• two\n• three\n";
        QTest::newRow("hyphen word") << "-word"
                                     << "-word\n";
        // The first star is a bullet because a space follows it; the second opens emphasis. In the
        // next case no space follows, so the stars are read as strong.
        QTest::newRow("bullet with italic") << "* *a*"
                                            << "• {I|a}\n";
        QTest::newRow("bold start is no bullet") << "**a** b"
                                                 << "{B|a} b\n";
        QTest::newRow("numbered") << "1. first\n10) tenth"
                                  << "1. first\n10) tenth\n";
        // A number followed by a full stop or a parenthesis needs no space to count as an item;
        // the output puts one in.
        QTest::newRow("number without space") << "2)item"
                                              << "2) item\n";
        QTest::newRow("decimal number") << "1.5 kg"
                                        << "1. 5 kg\n";
        QTest::newRow("year is a paragraph") << "2024"
                                             << "2024\n";
        QTest::newRow("other digits") << "٣. ثلاثة"
                                      << "٣. ثلاثة\n";
        // Leading spaces and tabs are removed before the line is classified, so nested items end
        // up on the same level as the others.
        QTest::newRow("indent dropped") << "    - nested\n\t\ttext"
                                        << "• nested\ntext\n";
        QTest::newRow("blank lines kept") << "a\n\n\nb"
                                          << "a\n\n\nb\n";
        // The final line feed starts another, empty line, which gets its own ending.
        QTest::newRow("trailing line feed") << "a\n"
                                            << "a\n\n";
        // Each line is parsed for inline styles on its own, so markers cannot pair across a line
        // break.
        QTest::newRow("emphasis across lines") << "*a\nb*"
                                               << "*a\nb*\n";
        // A carriage return with a line feed counts as one break, and a lone carriage return as a
        // break too.
        QTest::newRow("carriage returns") << "a\r\nb\rc"
                                          << "a\nb\nc\n";
        // Quotes, fences, rules and tables get no treatment of their own, and their marks must
        // come through unchanged.
        QTest::newRow("block syntax as written") << "> quote\n```\n---\n| a | b |"
                                                 << "> quote\n```\n---\n| a | b |\n";
    }

    void lines()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(notation(AIMarkdown::renderedMarkdown(markdown)), expected);
    }
};

QTEST_GUILESS_MAIN(TstAIMarkdown)
#include "tst_ai_markdown.moc"

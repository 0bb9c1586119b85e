#include "dictation/TextFormatter.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace TextFormatter {

namespace {

// The user-perceived characters of a text, in order.
QStringList graphemes(const QString& text)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype next;
    while ((next = finder.toNextBoundary()) != -1) {
        if (next > start)
            out.append(text.mid(start, next - start));
        start = next;
    }
    return out;
}

char32_t firstScalar(const QString& c)
{
    if (c.isEmpty())
        return 0;
    if (c.size() >= 2 && c.at(0).isHighSurrogate() && c.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(c.at(0), c.at(1));
    return c.at(0).unicode();
}

bool isLineBreakScalar(char32_t u)
{
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isWhite(const QString& c)
{
    return QChar::isSpace(firstScalar(c));
}

bool isHorizontalWhite(const QString& c)
{
    const char32_t u = firstScalar(c);
    return QChar::isSpace(u) && !isLineBreakScalar(u);
}

bool isUpper(const QString& c)
{
    return QChar::isUpper(firstScalar(c));
}

bool isOneOf(const QString& c, std::initializer_list<const char16_t*> set)
{
    for (const char16_t* s : set) {
        if (c == QStringView(s))
            return true;
    }
    return false;
}

QString trimHorizontal(const QStringList& chars)
{
    qsizetype from = 0;
    qsizetype to = chars.size();
    while (from < to && isHorizontalWhite(chars.at(from)))
        ++from;
    while (to > from && isHorizontalWhite(chars.at(to - 1)))
        --to;
    QString out;
    for (qsizetype i = from; i < to; ++i)
        out += chars.at(i);
    return out;
}

bool isTerminal(const QString& c)
{
    return c == u"." || c == u"!" || c == u"?";
}

bool isClosingQuote(const QString& c)
{
    return isOneOf(c, { u"»", u"\"", u"\u201D", u"\u2019" });
}

bool opensSentence(const QString& c)
{
    return isUpper(c) || isOneOf(c, { u"\u2014", u"\u2013", u"«", u"\"" });
}

bool startsDialogue(const QString& sentence)
{
    return sentence.startsWith(u"\u2014") || sentence.startsWith(u"\u2013") || sentence.startsWith(u"«\u2014")
        || sentence.contains(u"\u2014 «");
}

bool isLineBreakAt(const QString& text, qsizetype i)
{
    if (i >= text.size())
        return false;
    return isLineBreakScalar(text.at(i).unicode());
}

bool endsWithLineBreak(const QString& text)
{
    return !text.isEmpty() && isLineBreakScalar(text.back().unicode());
}

void removeTrailingComma(QString& result)
{
    if (result.endsWith(u','))
        result.chop(1);
}

} // namespace

const QRegularExpression& hesitation()
{
    static const QRegularExpression re(
        QStringLiteral(u"(?<![\\p{L}\\p{M}\\p{N}_\u2011-])(?:э(?:[-\u2011]э)+|э{3,})(?![\\p{L}\\p{M}\\p{N}_\u2011-])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(re.isValid());
    return re;
}

QString formatIntoParagraphs(const QString& text)
{
    if (text.isEmpty())
        return text;

    const QStringList chars = graphemes(text);
    const qsizetype n = chars.size();
    QStringList sentences;
    QStringList current;
    qsizetype i = 0;
    while (i < n) {
        current.append(chars.at(i));
        if (!isTerminal(chars.at(i))) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isClosingQuote(chars.at(j)))
            current.append(chars.at(j++));
        if (j < n && isWhite(chars.at(j))) {
            qsizetype k = j;
            while (k < n && isWhite(chars.at(k)))
                ++k;
            if (k < n && opensSentence(chars.at(k))) {
                const QString sentence = trimHorizontal(current);
                if (!sentence.isEmpty())
                    sentences.append(sentence);
                current.clear();
            }
        }
        i = j;
    }
    const QString last = trimHorizontal(current);
    if (!last.isEmpty())
        sentences.append(last);

    QStringList paragraphs;
    QStringList paragraph;
    const auto close = [&] {
        paragraphs.append(paragraph.join(u' '));
        paragraph.clear();
    };
    for (const QString& sentence : sentences) {
        if (startsDialogue(sentence)) {
            if (!paragraph.isEmpty())
                close();
        } else if (paragraph.size() == 3) {
            close();
        }
        paragraph.append(sentence);
    }
    if (!paragraph.isEmpty())
        close();
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString textForDictationPaste(const QString& text)
{
    auto it = hesitation().globalMatch(text);
    if (!it.hasNext())
        return text;

    static const QString sentenceEnds = QStringLiteral(u".!?…");
    static const QString noSpaceAfter = QStringLiteral(u"«([{");
    static const QString noSpaceBefore = QStringLiteral(u".,!?…:;»)]}");

    QString result;
    qsizetype cursor = 0;
    const qsizetype n = text.size();
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedEnd();
        if (start < cursor)
            continue;
        result += QStringView(text).mid(cursor, start - cursor);
        while (result.endsWith(u' '))
            result.chop(1);

        qsizetype t = end;
        while (t < n && text.at(t) == u' ')
            ++t;
        if (t < n && text.at(t) == u',') {
            removeTrailingComma(result);
            ++t;
            while (t < n && text.at(t) == u' ')
                ++t;
        }
        if (t >= n || isLineBreakAt(text, t))
            removeTrailingComma(result);
        if (t < n && sentenceEnds.contains(text.at(t))) {
            removeTrailingComma(result);
            if (result.isEmpty() || endsWithLineBreak(result)) {
                while (t < n && (sentenceEnds.contains(text.at(t)) || text.at(t) == u' '))
                    ++t;
            }
        }
        if (!result.isEmpty() && t < n) {
            const QChar last = result.back();
            const QChar first = text.at(t);
            const bool skip = last.isSpace() || first.isSpace() || noSpaceAfter.contains(last)
                || noSpaceBefore.contains(first);
            if (!skip)
                result += u' ';
        }
        cursor = t;
    }
    result += QStringView(text).mid(cursor);
    return result;
}

QString spacedForAutoPaste(const QString& text)
{
    QStringList chars = graphemes(text);
    qsizetype last = chars.size() - 1;
    while (last >= 0 && isWhite(chars.at(last)))
        --last;
    if (last >= 0 && chars.at(last) == u"." && !(last > 0 && chars.at(last - 1) == u"."))
        chars.removeAt(last);
    if (std::all_of(chars.cbegin(), chars.cend(), [](const QString& c) { return isWhite(c); }))
        return QString();
    QString out = chars.join(QString());
    const QString& end = chars.back();
    if (!isWhite(end) && !isOneOf(end, { u"«", u"(", u"[", u"{" }))
        out += u' ';
    return out;
}

} // namespace TextFormatter

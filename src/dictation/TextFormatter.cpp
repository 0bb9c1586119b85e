/*
 * Rewrites recognised text by fixed rules: paragraph layout, removal of hesitations, and the
 * ending of a pasted fragment. Layout and ending work on grapheme bounds, where character k runs
 * from bounds[k] to bounds[k + 1], so a base and its combining marks are kept or trimmed together.
 * Hesitation removal walks regex matches in UTF-16 units instead. The leavesUnchanged pair
 * predicts the result of formatIntoParagraphs, so a change to its trimming or sentence ends has to
 * be mirrored there.
 */
#include "dictation/TextFormatter.h"

#include "common/TextUnits.h"

#include <algorithm>
#include <vector>

namespace TextFormatter {

namespace {

    // Judges a character by its base alone, so a space carrying a combining mark still counts as
    // white. Empty input gives 0, which is neither space, line break nor upper case.
    char32_t firstScalar(QStringView c)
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

    bool isWhite(QStringView c)
    {
        return QChar::isSpace(firstScalar(c));
    }

    bool isHorizontalWhite(QStringView c)
    {
        // Line breaks are left out so that trimming a sentence keeps those at its edges.
        const char32_t u = firstScalar(c);
        return QChar::isSpace(u) && !isLineBreakScalar(u);
    }

    bool isUpper(QStringView c)
    {
        return QChar::isUpper(firstScalar(c));
    }

    bool isOneOf(QStringView c, std::initializer_list<const char16_t*> set)
    {
        // The whole character must match: a quote with a combining mark on it is not in the set.
        for (const char16_t* s : set) {
            if (c == QStringView(s))
                return true;
        }
        return false;
    }

    bool isTerminal(QStringView c)
    {
        return c == u"." || c == u"!" || c == u"?";
    }

    bool isClosingQuote(QStringView c)
    {
        return isOneOf(c, { u"»", u"\"", u"\u201D", u"\u2019" });
    }

    bool opensSentence(QStringView c)
    {
        return isUpper(c) || isOneOf(c, { u"\u2014", u"\u2013", u"«", u"\"" });
    }

    bool startsDialogue(QStringView sentence)
    {
        return sentence.startsWith(u"\u2014") || sentence.startsWith(u"\u2013") || sentence.startsWith(u"«\u2014")
            || sentence.indexOf(u"\u2014 «") >= 0;
    }

    bool isLineBreakAt(const QString& text, qsizetype i)
    {
        if (i >= text.size())
            return false;
        // A single unit is enough here, since no line break lies outside the BMP.
        return isLineBreakScalar(text.at(i).unicode());
    }

    bool endsWithLineBreak(const QString& text)
    {
        return !text.isEmpty() && isLineBreakScalar(text.back().unicode());
    }

    // The characters after which a sentence can end.
    constexpr QStringView kSentenceEnds = u".!?";

    // A first unit that is not white space begins a character that is not (a surrogate never is).
    bool isPlainStart(QChar u)
    {
        return !u.isSpace();
    }

    // A last unit that cannot end a character begun by white space (a space and the marks that follow it are
    // one character, trimmed whole): not white space itself, and from a block without marks that join.
    bool isPlainEnd(QChar c)
    {
        const char16_t u = c.unicode();
        if (c.isSpace())
            return false;
        // The gaps matter: U+0483 to U+0489 are combining marks, so a text ending in one gets "not
        // known".
        return u < 0x0300 || (u >= 0x0400 && u <= 0x0482) || (u >= 0x048A && u <= 0x052F)
            || (u >= 0x2010 && u <= 0x2027) || (u >= 0x2030 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20C0)
            || u == 0x2116;
    }

    void removeTrailingComma(QString& result)
    {
        if (result.endsWith(u','))
            result.chop(1);
    }

} // namespace

const QRegularExpression& hesitation()
{
    // The hyphens in the lookarounds stop partial matches: in "э-э-эх" the pattern backs off to
    // "э-э", and the hyphen after it rejects that too.
    static const QRegularExpression re(
        QStringLiteral(u"(?<![\\p{L}\\p{M}\\p{N}_\u2011-])(?:э(?:[-\u2011]э)+|э{3,})(?![\\p{L}\\p{M}\\p{N}_\u2011-])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const bool ready = [] {
        // Compiled here, once, so threads that match later only read it.
        re.optimize();
        return re.isValid();
    }();
    if (!ready)
        qFatal("TextFormatter: the hesitation pattern does not compile");
    return re;
}

QString formatIntoParagraphs(const QString& text)
{
    if (text.isEmpty())
        return text;

    const std::vector<qsizetype> bounds = TextUnits::graphemeBounds(text);
    const qsizetype n = qsizetype(bounds.size()) - 1;
    const QStringView all(text);
    const auto ch = [&](qsizetype k) { return all.mid(bounds[k], bounds[k + 1] - bounds[k]); };

    // A sentence is a run of characters of the text, trimmed of horizontal white space.
    std::vector<QStringView> sentences;
    const auto addSentence = [&](qsizetype from, qsizetype to) {
        while (from < to && isHorizontalWhite(ch(from)))
            ++from;
        while (to > from && isHorizontalWhite(ch(to - 1)))
            --to;
        if (from < to)
            sentences.push_back(all.mid(bounds[from], bounds[to] - bounds[from]));
    };
    qsizetype sentenceStart = 0;
    qsizetype k = 0;
    while (k < n) {
        if (!isTerminal(ch(k))) {
            ++k;
            continue;
        }
        // Closing quotes stay with the sentence they end: in "Да.» Он" the dot is at 2, j stops at
        // 4, and "Да.»" is cut there. In "3.5" no white space follows, so nothing is cut.
        qsizetype j = k + 1;
        while (j < n && isClosingQuote(ch(j)))
            ++j;
        if (j < n && isWhite(ch(j))) {
            qsizetype m = j;
            while (m < n && isWhite(ch(m)))
                ++m;
            if (m < n && opensSentence(ch(m))) {
                addSentence(sentenceStart, j);
                sentenceStart = j;
            }
        }
        // Resuming at j lets a run such as "?!" be cut after its last mark: "!" is not white
        // space, so the "?" cuts nothing and the "!" is tested next.
        k = j;
    }
    // Whatever follows the last cut, or the whole text if there was none; a rest of only
    // horizontal white space adds nothing.
    addSentence(sentenceStart, n);

    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype inParagraph = 0;
    for (const QStringView sentence : sentences) {
        // Dialogue breaks unless it already opens the paragraph, then counts as its first
        // sentence: for A, B, —C, D, E, F the paragraphs are "A B", "—C D E" and "F".
        const bool breakBefore = startsDialogue(sentence) ? inParagraph > 0 : inParagraph == 3;
        if (breakBefore) {
            out += QStringLiteral("\n\n");
            inParagraph = 0;
        } else if (inParagraph > 0) {
            out += u' ';
        }
        out += sentence;
        ++inParagraph;
    }
    return out;
}

bool leavesUnchanged(QStringView text)
{
    if (text.isEmpty())
        return true;
    if (!isPlainStart(text.front()) || !isPlainEnd(text.back()))
        return false;
    for (const QChar u : kSentenceEnds) {
        if (text.contains(u))
            return false;
    }
    return true;
}

bool leavesUnchanged(const NoteText& text)
{
    if (text.isEmpty())
        return true;
    return isPlainStart(text.at(0)) && isPlainEnd(text.at(text.size() - 1)) && !text.containsAnyOf(kSentenceEnds);
}

QString textForDictationPaste(const QString& text)
{
    auto it = hesitation().globalMatch(text);
    // Without a hesitation the text goes back untouched; commas and spaces are tidied only around
    // a match.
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
        // Also takes back the space added below when another hesitation follows directly, so "Да
        // э-э э-э нет" becomes "Да нет".
        while (result.endsWith(u' '))
            result.chop(1);

        qsizetype t = end;
        while (t < n && text.at(t) == u' ')
            ++t;
        // A comma after the hesitation goes together with the one before it: "Ну, э-э, да" becomes
        // "Ну да". With only the one before, "Ну, э-э да" keeps it as "Ну, да".
        if (t < n && text.at(t) == u',') {
            removeTrailingComma(result);
            ++t;
            while (t < n && text.at(t) == u' ')
                ++t;
        }
        // A comma would be left hanging at the end of the text or line: "Да, э-э" becomes "Да".
        if (t >= n || isLineBreakAt(text, t))
            removeTrailingComma(result);
        if (t < n && sentenceEnds.contains(text.at(t))) {
            removeTrailingComma(result);
            // The hesitation was all there was at the start of the text or line, so its end marks
            // go too: "Э-э... Да" becomes "Да".
            if (result.isEmpty() || endsWithLineBreak(result)) {
                while (t < n && (sentenceEnds.contains(text.at(t)) || text.at(t) == u' '))
                    ++t;
            }
        }
        // At most one space replaces those removed on both sides, and none goes in at either end
        // of the text.
        if (!result.isEmpty() && t < n) {
            const QChar last = result.back();
            const QChar first = text.at(t);
            const bool skip
                = last.isSpace() || first.isSpace() || noSpaceAfter.contains(last) || noSpaceBefore.contains(first);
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
    const std::vector<qsizetype> bounds = TextUnits::graphemeBounds(text);
    const qsizetype n = qsizetype(bounds.size()) - 1;
    const QStringView all(text);
    const auto ch = [&](qsizetype k) { return all.mid(bounds[k], bounds[k + 1] - bounds[k]); };

    qsizetype last = n - 1;
    while (last >= 0 && isWhite(ch(last)))
        --last;
    if (last < 0)
        return QString();
    // Edits go to a copy, because ch and bounds keep referring to the unchanged text.
    QString out = text;
    // The result's last character, as an index into the text's characters.
    qsizetype end = n - 1;
    // A dot with another before it is left alone, so "..." survives whole.
    if (ch(last) == u"." && !(last > 0 && ch(last - 1) == u".")) {
        out.remove(bounds[last], bounds[last + 1] - bounds[last]);
        qsizetype before = last - 1;
        while (before >= 0 && isWhite(ch(before)))
            --before;
        if (before < 0)
            return QString();
        // Only when the dot was the very last character does the end move back: "Да." gives "Да"
        // plus a space. In "Да. " the trailing space stays the end, and no second one is added.
        if (last == n - 1)
            end = last - 1;
    }
    // After an opening quote or bracket the next fragment must follow without a space.
    if (!isWhite(ch(end)) && !isOneOf(ch(end), { u"«", u"(", u"[", u"{" }))
        out += u' ';
    return out;
}

} // namespace TextFormatter

/*
 * Turns a model's Markdown answer into plain text plus style runs. The text is cut into lines;
 * each line is recognised as heading, list item or ordinary text and goes through an inline parser
 * that builds a tree of nodes. The parser first writes delimiters and brackets as literal text
 * nodes and remembers them, then rewrites those nodes once a partner is found, so unmatched marks
 * simply stay visible. Flattening the tree adds up nested styles and appends the pieces to the
 * result.
 */
#include "ai/AIMarkdown.h"

#include <QHash>
#include <list>
#include <map>
#include <tuple>

// Inline Markdown after the CommonMark rules (delimiter runs, flanking, the rule of three, code spans,
// inline links and autolinks, backslash escapes, character references), with strikethrough by pairs of
// two tildes. Reference links need definitions, which a single line never has: they stay as written, as
// do raw HTML and block syntax.

void AIStyledText::append(const QString& plain, int styles, const QString& link)
{
    if (plain.isEmpty())
        return;
    // Runs lie end to end and cover the whole text, so a piece with the same style and link only
    // lengthens the last run: "ab" and then "c", both plain, give one run of length 3.
    if (!runs.isEmpty() && runs.last().styles == styles && runs.last().link == link) {
        runs.last().length += plain.size();
    } else {
        runs.append(AIStyledRun { text.size(), plain.size(), styles, link });
    }
    text += plain;
}

// Goes through the other append run by run, so starts are counted anew from the end of this text
// and equal runs merge at the seam.
void AIStyledText::append(const AIStyledText& other)
{
    for (const AIStyledRun& run : other.runs)
        append(other.text.mid(run.start, run.length), run.styles, run.link);
}

namespace {

bool isBlank(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so it needs its own test.
    // No-break spaces do count as blank.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isAsciiPunctuation(char32_t c)
{
    // The four ranges are needed because Unicode files some of these characters, such as "$", "+",
    // "=" and "~", under symbols, which the category test in isPunctuation would miss.
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

bool isPunctuation(char32_t c)
{
    if (isAsciiPunctuation(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// The start and the end of the line count as white space.
bool isWhitespace(std::optional<char32_t> c)
{
    if (!c)
        return true;
    return *c == u'\t' || *c == u'\n' || *c == u'\f' || *c == u'\r' || QChar::category(*c) == QChar::Separator_Space;
}

// Children sit in a std::list so that whole ranges can be spliced into a new parent without
// copying, and iterators to the moved nodes stay valid.
struct Node {
    enum class Kind { Text, Emphasis, Strong, Strike, Code, Link, Image };
    Kind kind = Kind::Text;
    QString text; // Text and Code
    QString url; // Link
    std::list<Node> children;
};
using NodeList = std::list<Node>;
using NodeIt = NodeList::iterator;

// A run of "*", "_" or "~" that may still find a partner. The count falls as marks are used up,
// while originalCount stays for the rule of three. The node shows the unused marks as text, and
// seq grows from left to right.
struct Delimiter {
    QChar ch;
    int count;
    int originalCount;
    bool canOpen;
    bool canClose;
    NodeIt node;
    NodeList* list;
    int seq;
};
using DelimiterList = std::list<Delimiter>;

// An opening "[" or "![" waiting for its "]". Its node holds the literal mark, which stays as text
// if no link comes of it; active is cleared when a link closes inside it.
struct Bracket {
    NodeIt node;
    bool image;
    bool active;
    int delimiterSeq; // delimiters after this one belong to the bracket's text
};

// Built once on first use. Names are matched with their case, and a name not in the table leaves
// the text as it was written.
const QHash<QString, char32_t>& namedEntities()
{
    static const QHash<QString, char32_t> table {
        { QStringLiteral("amp"), u'&' },
        { QStringLiteral("lt"), u'<' },
        { QStringLiteral("gt"), u'>' },
        { QStringLiteral("quot"), u'"' },
        { QStringLiteral("apos"), u'\'' },
        { QStringLiteral("nbsp"), 0x00A0 },
        { QStringLiteral("copy"), 0x00A9 },
        { QStringLiteral("reg"), 0x00AE },
        { QStringLiteral("hellip"), 0x2026 },
        { QStringLiteral("mdash"), 0x2014 },
        { QStringLiteral("ndash"), 0x2013 },
        { QStringLiteral("laquo"), 0x00AB },
        { QStringLiteral("raquo"), 0x00BB },
    };
    return table;
}

// Works in one pass over the string, with the cursor in m_pos and ordinary characters gathered in
// m_buffer until a node has to be placed after them. It keeps a reference to the string, which
// must outlive it, and parse hands its nodes away, so an object serves for one call.
class InlineParser {
public:
    explicit InlineParser(const QString& s)
        : m_s(s)
        , m_n(s.size())
    {
    }

    NodeList parse()
    {
        // Each branch moves the cursor forward by at least one character, which is what ends the
        // loop.
        while (m_pos < m_n) {
            const QChar c = m_s.at(m_pos);
            if (c == u'\\')
                backslash();
            else if (c == u'`')
                codeSpan();
            else if (c == u'*' || c == u'_' || c == u'~')
                delimiterRun(c);
            else if (c == u'[')
                openBracket(false, 1);
            else if (c == u'!' && m_pos + 1 < m_n && m_s.at(m_pos + 1) == u'[')
                openBracket(true, 2);
            else if (c == u']')
                closeBracket();
            else if (c == u'<')
                autolink();
            else if (c == u'&')
                entity();
            else
                m_buffer += m_s.at(m_pos++);
        }
        flush();
        // Sequence numbers start at 1, so a bottom of -1 takes in every delimiter still on the
        // list.
        processEmphasis(-1);
        return std::move(m_nodes);
    }

private:
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        Node n;
        n.text = m_buffer;
        m_nodes.push_back(std::move(n));
        m_buffer.clear();
    }

    // Gives the mark a node of its own, after any buffered text, and returns its iterator so that
    // a delimiter or bracket can shorten or remove exactly that text later.
    NodeIt addText(const QString& text)
    {
        flush();
        Node n;
        n.text = text;
        m_nodes.push_back(std::move(n));
        return std::prev(m_nodes.end());
    }

    // Joins a surrogate pair into one code point, so that an emoji or a rare letter next to a mark
    // is classified as a whole. No value means the edge of the line.
    std::optional<char32_t> codePointBefore(qsizetype pos) const
    {
        if (pos <= 0)
            return std::nullopt;
        const QChar c = m_s.at(pos - 1);
        if (c.isLowSurrogate() && pos >= 2 && m_s.at(pos - 2).isHighSurrogate())
            return QChar::surrogateToUcs4(m_s.at(pos - 2), c);
        return c.unicode();
    }

    std::optional<char32_t> codePointAt(qsizetype pos) const
    {
        if (pos >= m_n)
            return std::nullopt;
        const QChar c = m_s.at(pos);
        if (c.isHighSurrogate() && pos + 1 < m_n && m_s.at(pos + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_s.at(pos + 1));
        return c.unicode();
    }

    void backslash()
    {
        // An escaped mark goes into the buffer as ordinary text and so never becomes a delimiter.
        // Before a letter, or at the end of the line, the backslash itself is kept.
        if (m_pos + 1 < m_n && isAsciiPunctuation(m_s.at(m_pos + 1).unicode())) {
            m_buffer += m_s.at(m_pos + 1);
            m_pos += 2;
        } else {
            m_buffer += u'\\';
            ++m_pos;
        }
    }

    void codeSpan()
    {
        qsizetype run = 0;
        while (m_pos + run < m_n && m_s.at(m_pos + run) == u'`')
            ++run;
        // The closing run has exactly as many backticks.
        for (qsizetype i = m_pos + run; i < m_n;) {
            // Skips whole runs of a different length. In "``a`b``" the opening run is 2, the
            // single backtick is passed over, and the content is "a`b".
            if (m_s.at(i) != u'`') {
                ++i;
                continue;
            }
            qsizetype close = 0;
            while (i + close < m_n && m_s.at(i + close) == u'`')
                ++close;
            if (close == run) {
                QString content = m_s.mid(m_pos + run, i - m_pos - run);
                // One space is taken off each end, which lets content begin or end with a
                // backtick. Content made only of spaces is kept whole.
                if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ')
                    && content.count(u' ') != content.size())
                    content = content.mid(1, content.size() - 2);
                flush();
                Node n;
                n.kind = Node::Kind::Code;
                n.text = content;
                m_nodes.push_back(std::move(n));
                m_pos = i + close;
                return;
            }
            i += close;
        }
        // Without a closing run the whole opening run is literal, and parsing resumes right after
        // it, so marks further on still work.
        m_buffer += m_s.mid(m_pos, run);
        m_pos += run;
    }

    void delimiterRun(QChar c)
    {
        qsizetype run = 0;
        while (m_pos + run < m_n && m_s.at(m_pos + run) == c)
            ++run;
        const auto before = codePointBefore(m_pos);
        const auto after = codePointAt(m_pos + run);
        const QString text = m_s.mid(m_pos, run);
        m_pos += run;
        // Strikethrough takes pairs of tildes only; other tilde runs are plain text.
        if (c == u'~' && run != 2) {
            m_buffer += text;
            return;
        }
        // The whitespace test must come first: it is true for a missing neighbour, so the
        // dereference after it is reached only when there is a character.
        const bool leftFlanking
            = !isWhitespace(after) && (!isPunctuation(*after) || isWhitespace(before) || isPunctuation(*before));
        const bool rightFlanking
            = !isWhitespace(before) && (!isPunctuation(*before) || isWhitespace(after) || isPunctuation(*after));
        bool canOpen = leftFlanking;
        bool canClose = rightFlanking;
        // Underscores inside a word do nothing: in "snake_case" the mark has letters on both
        // sides, flanks both ways and can neither open nor close. An asterisk in that place could
        // do both.
        if (c == u'_') {
            canOpen = leftFlanking && (!rightFlanking || isPunctuation(before.value_or(0)));
            canClose = rightFlanking && (!leftFlanking || isPunctuation(after.value_or(0)));
        }
        const NodeIt node = addText(text);
        if (canOpen || canClose)
            m_delimiters.push_back(Delimiter { c, int(run), int(run), canOpen, canClose, node, &m_nodes, ++m_seq });
    }

    void openBracket(bool image, int length)
    {
        const NodeIt node = addText(m_s.mid(m_pos, length));
        // Stores the last sequence number given out, so delimiters found inside the brackets all
        // have higher ones.
        m_brackets.push_back(Bracket { node, image, true, m_seq });
        m_pos += length;
    }

    // An inline link's "(destination "title")" right after the closing bracket, starting at `pos`.
    std::optional<std::pair<QString, qsizetype>> inlineDestination(qsizetype pos) const
    {
        if (pos >= m_n || m_s.at(pos) != u'(')
            return std::nullopt;
        qsizetype i = pos + 1;
        auto skipSpaces = [&] {
            while (i < m_n && (m_s.at(i) == u' ' || m_s.at(i) == u'\t'))
                ++i;
        };
        skipSpaces();
        QString destination;
        if (i < m_n && m_s.at(i) == u'<') {
            ++i;
            // Between angle brackets spaces are allowed and parentheses need no balance; a second
            // "<" or a missing ">" means there is no link.
            while (i < m_n && m_s.at(i) != u'>') {
                if (m_s.at(i) == u'<')
                    return std::nullopt;
                if (m_s.at(i) == u'\\' && i + 1 < m_n && isAsciiPunctuation(m_s.at(i + 1).unicode()))
                    ++i;
                destination += m_s.at(i++);
            }
            if (i >= m_n)
                return std::nullopt;
            ++i;
        } else {
            // Parentheses in a bare destination must balance: "(a(b)c)" gives "a(b)c", as the last
            // one arrives at depth 0 and is left for the check at the end.
            int depth = 0;
            while (i < m_n) {
                const QChar c = m_s.at(i);
                if (c == u' ' || c == u'\t' || c.unicode() < 0x20 || c.unicode() == 0x7F)
                    break;
                if (c == u'\\' && i + 1 < m_n && isAsciiPunctuation(m_s.at(i + 1).unicode())) {
                    destination += m_s.at(i + 1);
                    i += 2;
                    continue;
                }
                if (c == u'(') {
                    ++depth;
                } else if (c == u')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                destination += c;
                ++i;
            }
            if (depth != 0)
                return std::nullopt;
        }
        const qsizetype beforeTitle = i;
        skipSpaces();
        // A title needs a space or tab before it. It is stepped over, not returned, but one left
        // unclosed makes the whole link fail.
        if (i < m_n && i > beforeTitle && (m_s.at(i) == u'"' || m_s.at(i) == u'\'' || m_s.at(i) == u'(')) {
            const QChar close = m_s.at(i) == u'(' ? QChar(u')') : m_s.at(i);
            ++i;
            while (i < m_n && m_s.at(i) != close) {
                if (m_s.at(i) == u'\\' && i + 1 < m_n)
                    ++i;
                ++i;
            }
            if (i >= m_n)
                return std::nullopt;
            ++i;
            skipSpaces();
        }
        if (i >= m_n || m_s.at(i) != u')')
            return std::nullopt;
        // The second value is the position just after the closing parenthesis, where parsing goes
        // on.
        return std::make_pair(destination, i + 1);
    }

    void closeBracket()
    {
        if (m_brackets.empty()) {
            m_buffer += u']';
            ++m_pos;
            return;
        }
        // A copy, not a reference, because the bracket is popped below before its image flag is
        // read for the last time.
        const Bracket opener = m_brackets.back();
        if (!opener.active) {
            m_brackets.pop_back();
            m_buffer += u']';
            ++m_pos;
            return;
        }
        const auto destination = inlineDestination(m_pos + 1);
        if (!destination) {
            // The opener is dropped together with its "]", so a later "]" pairs with the next
            // bracket outwards. Its "[" stays as a text node.
            m_brackets.pop_back();
            m_buffer += u']';
            ++m_pos;
            return;
        }
        // The order matters. Buffered text must become a node before the splice, and emphasis
        // inside the brackets must be settled, its delimiters dropped, before the nodes move;
        // otherwise a mark outside could pair with one that now lives in another list.
        flush();
        processEmphasis(opener.delimiterSeq);
        Node link;
        link.kind = opener.image ? Node::Kind::Image : Node::Kind::Link;
        link.url = destination->first;
        link.children.splice(link.children.end(), m_nodes, std::next(opener.node), m_nodes.end());
        m_nodes.erase(opener.node);
        m_nodes.push_back(std::move(link));
        m_brackets.pop_back();
        // No links inside links.
        if (!opener.image) {
            for (Bracket& b : m_brackets) {
                if (!b.image)
                    b.active = false;
            }
        }
        m_pos = destination->second;
    }

    void autolink()
    {
        const qsizetype close = m_s.indexOf(u'>', m_pos + 1);
        if (close < 0) {
            m_buffer += m_s.at(m_pos++);
            return;
        }
        const QString inner = m_s.mid(m_pos + 1, close - m_pos - 1);
        QString url;
        if (isUriAutolink(inner))
            url = inner;
        else if (isEmailAutolink(inner))
            url = QStringLiteral("mailto:") + inner;
        // Neither form matched, for example with an HTML tag: only the "<" is taken as text, and
        // what follows is parsed as usual.
        if (url.isEmpty()) {
            m_buffer += m_s.at(m_pos++);
            return;
        }
        flush();
        Node link;
        link.kind = Node::Kind::Link;
        link.url = url;
        Node text;
        text.text = inner;
        link.children.push_back(std::move(text));
        m_nodes.push_back(std::move(link));
        m_pos = close + 1;
    }

    static bool isUriAutolink(const QString& s)
    {
        const qsizetype colon = s.indexOf(u':');
        // The scheme must have 2 to 32 characters, so "c:x" is refused. A missing colon gives -1
        // and fails here too.
        if (colon < 2 || colon > 32)
            return false;
        for (qsizetype i = 0; i < colon; ++i) {
            const char16_t c = s.at(i).unicode();
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'.' || c == u'-';
            if (!(letter || (i > 0 && other)))
                return false;
        }
        for (qsizetype i = colon + 1; i < s.size(); ++i) {
            const char16_t c = s.at(i).unicode();
            if (c <= 0x20 || c == 0x7F || c == u'<' || c == u'>')
                return false;
        }
        return true;
    }

    static bool isEmailAutolink(const QString& s)
    {
        const qsizetype at = s.indexOf(u'@');
        // Both sides of the first "@" must have text. A second "@" ends up in a domain label,
        // where it is refused.
        if (at <= 0 || at == s.size() - 1)
            return false;
        static const QString localChars = QStringLiteral(".!#$%&'*+/=?^_`{|}~-");
        for (qsizetype i = 0; i < at; ++i) {
            const char16_t c = s.at(i).unicode();
            // The ASCII bound is needed because isLetterOrNumber also accepts letters of other
            // scripts.
            const bool ok = (c < 0x80 && QChar(c).isLetterOrNumber()) || localChars.contains(QChar(c));
            if (!ok)
                return false;
        }
        const QStringList labels = s.mid(at + 1).split(u'.');
        for (const QString& label : labels) {
            if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
                return false;
            for (const QChar c : label) {
                if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-')))
                    return false;
            }
        }
        return true;
    }

    void entity()
    {
        const qsizetype semicolon = m_s.indexOf(u';', m_pos + 1);
        // Limits the name to 1 to 32 characters, so a distant semicolon does not turn a plain "&"
        // into a reference.
        if (semicolon > m_pos + 1 && semicolon - m_pos <= 33) {
            const QString body = m_s.mid(m_pos + 1, semicolon - m_pos - 1);
            std::optional<char32_t> code;
            if (body.startsWith(u'#')) {
                const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
                const QString digits = body.mid(hex ? 2 : 1);
                // The caps of 6 hexadecimal and 7 decimal digits keep the value well inside an
                // unsigned int, so toUInt cannot overflow.
                bool ok = !digits.isEmpty() && digits.size() <= (hex ? 6 : 7);
                for (const QChar c : digits)
                    ok = ok && (hex ? QStringLiteral("0123456789abcdefABCDEF").contains(c) : (c >= u'0' && c <= u'9'));
                if (ok) {
                    const uint value = digits.toUInt(nullptr, hex ? 16 : 10);
                    // Zero, surrogates and values beyond Unicode become the replacement character
                    // U+FFFD, so "&#0;" still uses up its text.
                    code = (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) ? 0xFFFD : value;
                }
            } else if (const auto it = namedEntities().constFind(body); it != namedEntities().constEnd()) {
                code = *it;
            }
            if (code) {
                // The character goes to the buffer and not through the main loop, so "&#42;" gives
                // a literal asterisk that cannot start emphasis.
                m_buffer += QString::fromUcs4(&*code, 1);
                m_pos = semicolon + 1;
                return;
            }
        }
        m_buffer += m_s.at(m_pos++);
    }

    // Matches emphasis delimiters above `bottomSeq`, innermost first, and turns what lies between a pair
    // into an emphasis node; the delimiters above the bottom are then dropped.
    void processEmphasis(int bottomSeq)
    {
        // Remembers, per kind of closer, how far down a search has already failed. Later closers
        // of that kind stop there, which keeps long rows of unmatched marks from being searched
        // again and again.
        std::map<std::tuple<char16_t, bool, int>, int> openersBottom;
        auto cur = m_delimiters.begin();
        while (cur != m_delimiters.end() && cur->seq <= bottomSeq)
            ++cur;
        while (cur != m_delimiters.end()) {
            if (!cur->canClose) {
                ++cur;
                continue;
            }
            const auto key = std::make_tuple(cur->ch.unicode(), cur->canOpen, cur->originalCount % 3);
            const auto bottomIt = openersBottom.find(key);
            const int openerFloor = std::max(bottomSeq, bottomIt == openersBottom.end() ? bottomSeq : bottomIt->second);
            auto found = m_delimiters.end();
            // Walks left from the closer, so the nearest fitting opener wins and inner pairs are
            // made before outer ones.
            for (auto o = cur; o != m_delimiters.begin();) {
                --o;
                if (o->seq <= openerFloor)
                    break;
                if (o->ch != cur->ch || !o->canOpen)
                    continue;
                if (cur->ch == u'~') {
                    if (o->count != cur->count)
                        continue;
                } else {
                    // The rule of three: when either run could both open and close, lengths adding
                    // up to a multiple of 3 do not match unless both are multiples of 3. In
                    // "*a**b*" the middle run is refused by both single marks (1 + 2 = 3), so the
                    // result is emphasis around "a**b".
                    const bool oddMatch = (cur->canOpen || o->canClose)
                        && (o->originalCount + cur->originalCount) % 3 == 0
                        && !(o->originalCount % 3 == 0 && cur->originalCount % 3 == 0);
                    if (oddMatch)
                        continue;
                }
                found = o;
                break;
            }
            if (found == m_delimiters.end()) {
                // Openers up to this point did not fit this kind of closer. The closer itself
                // stays on the list if it can still open something further right.
                openersBottom[key] = cur->seq - 1;
                if (!cur->canOpen)
                    cur = m_delimiters.erase(cur);
                else
                    ++cur;
                continue;
            }
            Delimiter& opener = *found;
            int use = 1;
            Node::Kind kind = Node::Kind::Emphasis;
            if (cur->ch == u'~') {
                use = 2;
                // Only runs of exactly two tildes reach the list, so a strike pair uses up both
                // runs completely.
                kind = Node::Kind::Strike;
            } else if (opener.count >= 2 && cur->count >= 2) {
                use = 2;
                kind = Node::Kind::Strong;
            }
            // Marks are taken from the sides facing the content, the end of the opener and the
            // start of the closer, so what is left over stays outside the new node.
            opener.node->text.chop(use);
            cur->node->text.remove(0, use);
            opener.count -= use;
            cur->count -= use;

            NodeList& list = *cur->list;
            Node wrapper;
            wrapper.kind = kind;
            // Moves the nodes strictly between the two marks into the wrapper, which then takes
            // their place just before the closer.
            wrapper.children.splice(wrapper.children.end(), list, std::next(opener.node), cur->node);
            list.insert(cur->node, std::move(wrapper));
            // Delimiters between the pair are now inside the wrapper and must not match anything
            // outside it. Their marks remain as text.
            m_delimiters.erase(std::next(found), cur);

            if (opener.count == 0) {
                list.erase(opener.node);
                m_delimiters.erase(found);
            }
            // A closer with marks left is not advanced: the loop takes it up again and looks for
            // another opener further left.
            if (cur->count == 0) {
                list.erase(cur->node);
                cur = m_delimiters.erase(cur);
            }
        }
        // Drops only what lies above the bottom, so when a link closes, delimiters before its
        // bracket can still pair with later ones.
        while (!m_delimiters.empty() && m_delimiters.back().seq > bottomSeq)
            m_delimiters.pop_back();
    }

    const QString& m_s;
    const qsizetype m_n;
    qsizetype m_pos = 0;
    QString m_buffer;
    NodeList m_nodes;
    // A std::list, because iterators to neighbours must survive the erasures made while pairing.
    DelimiterList m_delimiters;
    std::vector<Bracket> m_brackets;
    int m_seq = 0;
};

// Walks the tree depth first, handing styles and link down. Styles are combined bit by bit, so
// strong inside emphasis carries both flags.
void flatten(const NodeList& nodes, int styles, const QString& link, AIStyledText& out)
{
    for (const Node& n : nodes) {
        switch (n.kind) {
        case Node::Kind::Text:
            out.append(n.text, styles, link);
            break;
        case Node::Kind::Code:
            out.append(n.text, styles | AIStyledRun::Code, link);
            break;
        case Node::Kind::Emphasis:
            flatten(n.children, styles | AIStyledRun::Emphasis, link, out);
            break;
        case Node::Kind::Strong:
            flatten(n.children, styles | AIStyledRun::Strong, link, out);
            break;
        case Node::Kind::Strike:
            flatten(n.children, styles | AIStyledRun::Strikethrough, link, out);
            break;
        case Node::Kind::Link:
            // The link's own address replaces the inherited one. An empty destination, as in
            // "[a]()", leaves the text with no link at all.
            flatten(n.children, styles, n.url, out);
            break;
        case Node::Kind::Image:
            // Only the description of an image is shown.
            flatten(n.children, styles, link, out);
            break;
        }
    }
}

} // namespace

namespace AIMarkdown {

AIStyledText inlineStyled(const QString& line)
{
    // The parser only refers to the line, which lives until this call returns.
    InlineParser parser(line);
    const NodeList nodes = parser.parse();
    AIStyledText out;
    flatten(nodes, AIStyledRun::Plain, QString(), out);
    return out;
}

std::optional<QString> headingText(const QString& line)
{
    if (!line.startsWith(u'#'))
        return std::nullopt;
    qsizetype count = 0;
    while (count < line.size() && line.at(count) == u'#')
        ++count;
    // Takes 1 to 6 marks followed by a space: "#tag", a lone "#" and seven marks are not headings.
    if (count > 6 || count >= line.size() || line.at(count) != u' ')
        return std::nullopt;
    return trimmedBlanks(line.mid(count));
}

std::optional<QString> listItemText(const QString& line)
{
    // The mark is replaced by a bullet before inline parsing, so the asterisk of "* item" is never
    // seen as a delimiter.
    for (const QLatin1String mark : { QLatin1String("- "), QLatin1String("* "), QLatin1String("+ ") }) {
        if (line.startsWith(mark))
            return QStringLiteral("• ") + trimmedBlanks(line.mid(2));
    }
    qsizetype end = 0;
    while (end < line.size()) {
        const auto c = line.at(end);
        // Numbers outside the basic plane take two code units, so a pair is tested and stepped
        // over as one character.
        if (c.isHighSurrogate() && end + 1 < line.size() && line.at(end + 1).isLowSurrogate()) {
            if (!QChar::isNumber(QChar::surrogateToUcs4(c, line.at(end + 1))))
                break;
            end += 2;
        } else {
            if (!c.isNumber())
                break;
            ++end;
        }
    }
    // At least one number must come first, then "." or ")". No space is needed after it: "1)Milk"
    // becomes "1) Milk".
    if (end == 0 || end >= line.size() || (line.at(end) != u'.' && line.at(end) != u')'))
        return std::nullopt;
    return line.left(end + 1) + QLatin1Char(' ') + trimmedBlanks(line.mid(end + 1));
}

AIStyledText renderedMarkdown(const QString& markdown)
{
    QString normalized = markdown;
    // Pairs go first. If lone carriage returns were replaced before them, "a\r\nb" would end up
    // with an empty line in the middle.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    AIStyledText out;
    const QStringList lines = normalized.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = trimmedBlanks(raw);
        if (!line.isEmpty()) {
            // A heading is shown by wrapping it in strong marks and parsing it like any other
            // line, so emphasis or links within it still work.
            if (const auto heading = headingText(line))
                out.append(inlineStyled(QStringLiteral("**") + *heading + QStringLiteral("**")));
            else if (const auto item = listItemText(line))
                out.append(inlineStyled(*item));
            else
                out.append(inlineStyled(line));
        }
        // Added after every line, empty ones and the last included, so "a" gives "a\n" and an
        // empty input gives a single line break.
        out.append(QStringLiteral("\n"));
    }
    return out;
}

} // namespace AIMarkdown

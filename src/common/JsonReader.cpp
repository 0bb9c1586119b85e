/*
 * Walks one JSON text with a single cursor, m_p, that the caller drives: peek to see what comes
 * next, then the matching read or begin call, then the next calls until they return false. That
 * false means either the end of the container or an error, so failed() has to be asked after the
 * loop. The first error sticks and makes later reads fail. String decoding is static and uses a
 * buffer per thread, so raw strings can be decoded elsewhere while the source bytes live.
 */
#include "common/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decoder's scratch space, one per thread (the history's texts are decoded on several).
struct Scratch {
    std::unique_ptr<char16_t[]> units;
    qsizetype capacity = 0;
};
thread_local Scratch scratch;

// Beyond this the buffer is not kept between strings: one huge text must not pin its size for good.
constexpr qsizetype kKeptScratchUnits = 1 << 19;

// Returns room for at least the given number of units, with undefined contents. A later call on
// the same thread may free the buffer, so the pointer must not be held across calls.
char16_t* scratchBuffer(qsizetype units)
{
    // With 1000 units held, a request for 1001 allocates 2000. Doubling stops at
    // kKeptScratchUnits, so a request above that gets exactly its own size.
    if (scratch.capacity < units) {
        // Grown in steps, so a run of slowly longer texts does not reallocate for each.
        const qsizetype capacity = std::max(units, std::min(scratch.capacity * 2, kKeptScratchUnits));
        scratch.units.reset(new char16_t[capacity]);
        scratch.capacity = capacity;
    }
    return scratch.units.get();
}

void releaseLargeScratch()
{
    if (scratch.capacity > kKeptScratchUnits) {
        scratch.units.reset();
        scratch.capacity = 0;
    }
}

} // namespace

// Keeps pointers into the bytes without a copy, so the array must outlive the reader and stay
// unmodified.
JsonReader::JsonReader(const QByteArray& bytes)
    : m_begin(bytes.constData())
    , m_p(bytes.constData())
    , m_end(bytes.constData() + bytes.size())
{
}

// Returns false so that callers can fail and return in one statement. Only the first message is
// kept, with the cursor's offset at that moment.
bool JsonReader::fail(const char* what)
{
    if (!m_failed) {
        m_failed = true;
        m_error = QString::fromLatin1(what) + QStringLiteral(" at offset ") + QString::number(m_p - m_begin);
    }
    return false;
}

void JsonReader::skipBlanks()
{
    while (m_p < m_end && isBlank(*m_p))
        ++m_p;
}

bool JsonReader::expect(char c)
{
    skipBlanks();
    if (m_p < m_end && *m_p == c) {
        ++m_p;
        return true;
    }
    return fail("unexpected character");
}

// Decides by the first byte alone and consumes just the blanks before it: tru still gives True,
// and the read call then checks the whole word.
JsonReader::Kind JsonReader::peek()
{
    if (m_failed)
        return Kind::Invalid;
    skipBlanks();
    if (m_p >= m_end)
        return Kind::Invalid;
    switch (*m_p) {
    case '{':
        return Kind::Object;
    case '[':
        return Kind::Array;
    case '"':
        return Kind::String;
    case 't':
        return Kind::True;
    case 'f':
        return Kind::False;
    case 'n':
        return Kind::Null;
    default:
        return (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) ? Kind::Number : Kind::Invalid;
    }
}

bool JsonReader::beginContainer(char open)
{
    if (m_failed || !expect(open))
        return false;
    // Checked before m_first is written, so 256 levels can be open and the next one fails instead
    // of writing past the array.
    if (m_depth >= maxDepth)
        return fail("nested too deeply");
    m_first[m_depth++] = true;
    return true;
}

// Steps past the separator before the next item; false (and the container closed) at `close`.
bool JsonReader::nextInContainer(char close)
{
    if (m_failed || m_depth == 0)
        return false;
    skipBlanks();
    if (m_p < m_end && *m_p == close) {
        ++m_p;
        --m_depth;
        return false;
    }
    // The first item has no comma before it. In [1,2] the first call just clears the flag, the
    // second takes the comma and the third closes at the bracket. After a comma this returns true
    // even if the bracket follows; the read that comes next then fails, which is how [1,] is
    // refused.
    if (!m_first[m_depth - 1] && !expect(','))
        return false;
    m_first[m_depth - 1] = false;
    return true;
}

bool JsonReader::beginObject()
{
    return beginContainer('{');
}

bool JsonReader::nextMember(QString& key)
{
    if (!nextInContainer('}'))
        return false;
    skipBlanks();
    if (m_p >= m_end || *m_p != '"')
        return fail("expected a key");
    auto k = readString();
    if (!k || !expect(':'))
        return false;
    key = std::move(*k);
    return true;
}

bool JsonReader::beginArray()
{
    return beginContainer('[');
}

bool JsonReader::nextElement()
{
    return nextInContainer(']');
}

bool JsonReader::readRawString(const char*& begin, qsizetype& length)
{
    if (m_failed)
        return false;
    skipBlanks();
    if (m_p >= m_end || *m_p != '"')
        return fail("expected a string");
    ++m_p;
    const char* q = m_p;
    for (;;) {
        q = static_cast<const char*>(std::memchr(q, '"', m_end - q));
        if (!q) {
            m_p = m_end;
            return fail("unterminated string");
        }
        // The quote ends the string unless an odd number of backslashes escapes it.
        qsizetype slashes = 0;
        // The scan back stops at the start of the string. One backslash before a quote makes it
        // part of the text; two are an escaped backslash and let the quote end the string.
        for (const char* b = q - 1; b >= m_p && *b == '\\'; --b)
            ++slashes;
        if (slashes % 2 == 0)
            break;
        ++q;
    }
    begin = m_p;
    length = q - m_p;
    m_p = q + 1;
    return true;
}

std::optional<QString> JsonReader::readString()
{
    const char* begin = nullptr;
    qsizetype length = 0;
    if (!readRawString(begin, length))
        return std::nullopt;
    QString why;
    auto text = decodeString(begin, length, &why);
    // The cursor is already past the closing quote, so fail() would report the wrong place; the
    // offset given here is that of the string's first byte.
    if (!text) {
        m_failed = true;
        m_error = why + QStringLiteral(" in the string at offset ") + QString::number(begin - m_begin);
    }
    return text;
}

std::optional<QString> JsonReader::decodeString(const char* begin, qsizetype length, QString* error)
{
    // One pass that checks the UTF-8 and decodes it: a UTF-16 text never has more units than its UTF-8
    // form has bytes, and escapes only shrink. The pass writes into a scratch buffer of that worst-case
    // size, kept per thread, and the result is a copy of exactly the decoded length: a text decoded in
    // place would keep the worst-case allocation for as long as it lives (twice the memory for Cyrillic).
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* end = p + length;
    // Room for one unit per input byte is enough for every branch below, which is why none of them
    // checks the output's end.
    char16_t* o = scratchBuffer(length);
    char16_t* const oStart = o;
    // Each failure leaves through here so that an oversized buffer is released on errors too.
    const auto bad = [&](const char* what) -> std::optional<QString> {
        releaseLargeScratch();
        if (error)
            *error = QString::fromLatin1(what);
        return std::nullopt;
    };
    // Reads four hex digits at p and steps past them only when all are valid; 00e9 gives 0xE9.
    const auto hex4 = [&](char32_t& v) {
        if (end - p < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(char(p[i]));
            if (h < 0)
                return false;
            v = (v << 4) | char32_t(h);
        }
        p += 4;
        return true;
    };
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            *o++ = c;
            ++p;
            continue;
        }
        if (c == '"')
            return bad("unescaped quote");
        if (c < 0x20)
            return bad("control character");
        if (c == '\\') {
            if (end - p < 2)
                return bad("unterminated escape");
            const unsigned char e = p[1];
            p += 2;
            switch (e) {
            case '"':
                *o++ = u'"';
                break;
            case '\\':
                *o++ = u'\\';
                break;
            case '/':
                *o++ = u'/';
                break;
            case 'b':
                *o++ = u'\b';
                break;
            case 'f':
                *o++ = u'\f';
                break;
            case 'n':
                *o++ = u'\n';
                break;
            case 'r':
                *o++ = u'\r';
                break;
            case 't':
                *o++ = u'\t';
                break;
            case 'u': {
                char32_t u;
                if (!hex4(u))
                    return bad("bad \\u escape");
                if (u >= 0xDC00 && u <= 0xDFFF)
                    return bad("unpaired surrogate");
                if (u >= 0xD800 && u <= 0xDBFF) {
                    char32_t low;
                    if (end - p < 2 || p[0] != '\\' || p[1] != 'u')
                        return bad("unpaired surrogate");
                    p += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return bad("unpaired surrogate");
                    *o++ = char16_t(u);
                    *o++ = char16_t(low);
                } else {
                    *o++ = char16_t(u);
                }
                break;
            }
            default:
                return bad("bad escape");
            }
            continue;
        }
        // Multi-byte UTF-8, checked strictly (no overlong forms, no surrogates, nothing above U+10FFFF).
        if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes 0x80 to 0xC1 and those above 0xF4 match no range and are refused in the
            // last branch. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            if (end - p < 2 || (p[1] & 0xC0) != 0x80)
                return bad("invalid UTF-8");
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
            // would encode a surrogate.
            if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (c == 0xE0 && p[1] < 0xA0)
                || (c == 0xED && p[1] > 0x9F))
                return bad("invalid UTF-8");
            *o++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (end - p < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80
                || (c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F))
                return bad("invalid UTF-8");
            // F0 9F 98 80 gives U+1F600, which needs the surrogate pair D83D DE00: four bytes in,
            // two units out.
            const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
                | char32_t(p[3] & 0x3F);
            *o++ = QChar::highSurrogate(u);
            *o++ = QChar::lowSurrogate(u);
            p += 4;
        } else {
            return bad("invalid UTF-8");
        }
    }
    // The copy has to be made before the release below, which may free the buffer oStart points
    // into.
    QString out(reinterpret_cast<const QChar*>(oStart), o - oStart);
    releaseLargeScratch();
    return out;
}

std::optional<double> JsonReader::readNumber()
{
    if (peek() != Kind::Number) {
        fail("expected a number");
        return std::nullopt;
    }
    // The JSON grammar, checked before the conversion: -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?
    const char* s = m_p;
    const char* q = m_p;
    if (q < m_end && *q == '-')
        ++q;
    // A leading zero ends the integer part, so 01 reads as 0 and the 1 is left for the next
    // separator check or atEnd() to refuse.
    if (q < m_end && *q == '0') {
        ++q;
    } else if (q < m_end && *q >= '1' && *q <= '9') {
        while (q < m_end && *q >= '0' && *q <= '9')
            ++q;
    } else {
        fail("bad number");
        return std::nullopt;
    }
    if (q < m_end && *q == '.') {
        ++q;
        if (q >= m_end || *q < '0' || *q > '9') {
            fail("bad number");
            return std::nullopt;
        }
        while (q < m_end && *q >= '0' && *q <= '9')
            ++q;
    }
    if (q < m_end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < m_end && (*q == '+' || *q == '-'))
            ++q;
        if (q >= m_end || *q < '0' || *q > '9') {
            fail("bad number");
            return std::nullopt;
        }
        while (q < m_end && *q >= '0' && *q <= '9')
            ++q;
    }
    double value = 0;
    // from_chars needs no terminating zero and ignores the locale. A value too large for a double,
    // such as 1e400, fails here; m_p has not moved yet, so the offset is that of the number's
    // start.
    const auto result = std::from_chars(s, q, value);
    if (result.ec != std::errc() || result.ptr != q) {
        fail("number out of range");
        return std::nullopt;
    }
    m_p = q;
    return value;
}

std::optional<bool> JsonReader::readBool()
{
    const Kind k = peek();
    if (k == Kind::True && m_end - m_p >= 4 && std::memcmp(m_p, "true", 4) == 0) {
        m_p += 4;
        return true;
    }
    if (k == Kind::False && m_end - m_p >= 5 && std::memcmp(m_p, "false", 5) == 0) {
        m_p += 5;
        return false;
    }
    fail("expected a boolean");
    return std::nullopt;
}

bool JsonReader::readNull()
{
    if (peek() == Kind::Null && m_end - m_p >= 4 && std::memcmp(m_p, "null", 4) == 0) {
        m_p += 4;
        return true;
    }
    return fail("expected null");
}

// Recursion is bounded by the nesting limit of beginObject and beginArray.
bool JsonReader::skipValue()
{
    switch (peek()) {
    case Kind::Object: {
        if (!beginObject())
            return false;
        QString key;
        while (nextMember(key)) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    }
    case Kind::Array:
        if (!beginArray())
            return false;
        while (nextElement()) {
            if (!skipValue())
                return false;
        }
        return !m_failed;
    case Kind::String:
        // Skipped strings are decoded all the same, so invalid text is refused even in values
        // nobody uses.
        return readString().has_value();
    case Kind::Number:
        return readNumber().has_value();
    case Kind::True:
    case Kind::False:
        return readBool().has_value();
    case Kind::Null:
        return readNull();
    case Kind::Invalid:
        break;
    }
    return fail("expected a value");
}

// Has to be called after the top-level value if text behind it, as in {} x, should count as an
// error; the read calls do not look that far.
bool JsonReader::atEnd()
{
    skipBlanks();
    return !m_failed && m_p == m_end;
}

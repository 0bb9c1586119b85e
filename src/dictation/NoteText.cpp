#include "dictation/NoteText.h"

#include "common/Json.h"
#include "common/TextFolding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes 0x80–0xDF: the Cyrillic block U+0400–U+045F (Russian, Ukrainian, Belarusian, Serbian, Bulgarian…).
// Bytes 0xE0–0xFF: the signs and letters dictated text meets most besides those, in this order.
constexpr char16_t kCyrillicFirst = 0x0400;
constexpr int kCyrillicBytes = 0x60;
constexpr std::array<char16_t, 32> kExtras { 0x00A0, 0x00AB, 0x00BB, 0x00B0, 0x00A9, 0x00A7, 0x00B1, 0x00D7, 0x00B7,
    0x00AD, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026,
    0x2032, 0x2033, 0x2116, 0x20AC, 0x20BD, 0x0490, 0x0491, 0x00E9, 0x2212 };

struct Tables {
    std::array<char16_t, 128> page {};
    // Each byte's JSON form inside the quotes (the escapes for ASCII, UTF-8 above), at most 6 bytes.
    std::array<std::array<char, 6>, 256> quoted {};
    std::array<unsigned char, 256> quotedLength {};

    Tables()
    {
        for (int b = 0; b < kCyrillicBytes; ++b)
            page[b] = char16_t(kCyrillicFirst + b);
        for (size_t i = 0; i < kExtras.size(); ++i)
            page[kCyrillicBytes + i] = kExtras[i];
        for (int b = 0; b < 256; ++b) {
            const char16_t u = b < 0x80 ? char16_t(b) : page[b - 0x80];
            // The string writer itself decides each character's bytes, so the two can never disagree.
            const QByteArray q = Json::quote(QString(QChar(u)));
            const QByteArray inner = q.mid(1, q.size() - 2);
            Q_ASSERT(inner.size() <= 6);
            std::memcpy(quoted[b].data(), inner.constData(), size_t(inner.size()));
            quotedLength[b] = static_cast<unsigned char>(inner.size());
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// What each byte's character folds to (TextFolding), as a byte. Every character that has a byte folds to one
// character that has one too (a capital to its small letter, "ё" to "е", "é" to "e"), so a compact text folds byte
// for byte; `exact` says so, checked here rather than assumed.
struct ByteFolding {
    std::array<unsigned char, 256> to {};
    bool exact = true;

    ByteFolding()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = b < 0x80 ? char16_t(b) : NoteText::page()[b - 0x80];
            const QString folded = TextFolding::fold(QString(QChar(u)));
            const int f = folded.size() == 1 ? NoteText::byteFor(folded.at(0).unicode()) : -1;
            exact = exact && f >= 0;
            to[b] = static_cast<unsigned char>(f >= 0 ? f : b);
        }
    }
};

const ByteFolding& byteFolding()
{
    static const ByteFolding f;
    return f;
}

// The folded needle at `at`, each byte of the text folded as it is read.
inline bool foldedMatchAt(const unsigned char* at, const unsigned char* needle, qsizetype m, const unsigned char* fold)
{
    for (qsizetype k = 0; k < m; ++k) {
        if (fold[at[k]] != needle[k])
            return false;
    }
    return true;
}

struct FoldedScan {
    const unsigned char* text;
    qsizetype size;
    const unsigned char* needle;
    qsizetype m;
    const qsizetype* anchorAt;
    const unsigned char* fold;
};

// Byte by byte: both anchors first, then the whole needle.
bool scanBytes(const FoldedScan& s, qsizetype from)
{
    const qsizetype a0 = s.anchorAt[0], a1 = s.anchorAt[1];
    for (qsizetype p = from; p + s.m <= s.size; ++p) {
        if (s.fold[s.text[p + a0]] == s.needle[a0] && s.fold[s.text[p + a1]] == s.needle[a1]
            && foldedMatchAt(s.text + p, s.needle, s.m, s.fold))
            return true;
    }
    return false;
}

#if defined(__SSE2__)
// Sixteen places at a time: each anchor's bytes are compared with every byte that folds to its character (one lane
// each), and only a place where both anchors are found is compared whole.
template <int Lanes>
bool scanSse2(const FoldedScan& s, const std::array<std::array<std::array<unsigned char, 16>, 8>, 2>& lanes)
{
    __m128i v0[Lanes];
    __m128i v1[Lanes];
    for (int i = 0; i < Lanes; ++i) {
        v0[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[0][i].data()));
        v1[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes[1][i].data()));
    }
    const unsigned char* const first = s.text + s.anchorAt[0];
    const unsigned char* const second = s.text + s.anchorAt[1];
    qsizetype p = 0;
    // The last place a match can start is size - m; each step reads the 16 places from p.
    for (; p + 16 <= s.size - s.m + 1; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + p));
        __m128i ea = _mm_cmpeq_epi8(a, v0[0]);
        __m128i eb = _mm_cmpeq_epi8(b, v1[0]);
        for (int i = 1; i < Lanes; ++i) {
            ea = _mm_or_si128(ea, _mm_cmpeq_epi8(a, v0[i]));
            eb = _mm_or_si128(eb, _mm_cmpeq_epi8(b, v1[i]));
        }
        for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(ea, eb))); mask; mask &= mask - 1) {
            if (foldedMatchAt(s.text + p + __builtin_ctz(mask), s.needle, s.m, s.fold))
                return true;
        }
    }
    return scanBytes(s, p);
}
#endif

} // namespace

const char16_t* NoteText::page()
{
    return tables().page.data();
}

int NoteText::byteFor(char16_t u)
{
    if (u < 0x80)
        return u;
    if (u >= kCyrillicFirst && u < kCyrillicFirst + kCyrillicBytes)
        return 0x80 + (u - kCyrillicFirst);
    for (size_t i = 0; i < kExtras.size(); ++i) {
        if (kExtras[i] == u)
            return 0x80 + kCyrillicBytes + int(i);
    }
    return -1;
}

// The compact form of `text`, or nullopt when some character has no byte.
std::optional<QByteArray> NoteText::compactForm(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* o = bytes.data();
    for (const QChar c : text) {
        const int b = byteFor(c.unicode());
        if (b < 0)
            return std::nullopt;
        *o++ = char(b);
    }
    return bytes;
}

NoteText::NoteText(QStringView text)
{
    if (auto bytes = compactForm(text))
        m_compact = std::move(*bytes);
    else
        m_wide = text.toString();
}

NoteText::NoteText(const QString& text)
{
    if (auto bytes = compactForm(text))
        m_compact = std::move(*bytes);
    else
        m_wide = text; // shared with the caller's string, not copied
}

size_t qHash(const NoteText& text, size_t seed) noexcept
{
    return text.m_wide.isNull() ? qHash(text.m_compact, seed) : qHash(text.m_wide, seed ^ 1);
}

QString NoteText::left(qsizetype n) const
{
    if (!m_wide.isNull())
        return m_wide.left(n);
    n = std::clamp<qsizetype>(n, 0, m_compact.size());
    QString out(n, Qt::Uninitialized);
    const char16_t* const table = page();
    const auto* in = reinterpret_cast<const unsigned char*>(m_compact.constData());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        o[i] = b < 0x80 ? char16_t(b) : table[b - 0x80];
    }
    return out;
}

bool NoteText::contains(const NoteText& needle) const
{
    if (!m_wide.isNull())
        return needle.m_wide.isNull() ? m_wide.contains(needle.toString()) : m_wide.contains(needle.m_wide);
    // A needle with a character that has no byte cannot be in a compact text. glibc's memmem, not
    // QByteArray::contains: several times faster over a long text.
    return needle.m_wide.isNull()
        && (needle.m_compact.isEmpty()
            || memmem(m_compact.constData(), size_t(m_compact.size()), needle.m_compact.constData(),
                   size_t(needle.m_compact.size()))
                != nullptr);
}

NoteText::FoldedQuery::FoldedQuery(const QString& query)
    : m_folded(TextFolding::fold(query))
{
    const ByteFolding& folding = byteFolding();
    if (m_folded.isEmpty() || !folding.exact)
        return;
    std::optional<QByteArray> bytes = compactForm(m_folded);
    if (!bytes)
        return;
    m_bytes = std::move(*bytes);
    const auto* needle = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const qsizetype m = m_bytes.size();

    // The anchors: the two characters that the fewest bytes fold to (each byte is a lane to compare), as far apart
    // as they can be, so that few places pass both.
    std::array<int, 256> foldingTo {};
    for (int b = 0; b < 256; ++b)
        ++foldingTo[folding.to[b]];
    std::vector<int> counts(static_cast<size_t>(m));
    for (qsizetype k = 0; k < m; ++k)
        counts[size_t(k)] = foldingTo[needle[k]];
    std::vector<int> sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    const int most = sorted[std::min<size_t>(1, sorted.size() - 1)];
    m_anchorAt[0] = std::find_if(counts.begin(), counts.end(), [&](int c) { return c <= most; }) - counts.begin();
    m_anchorAt[1]
        = m - 1 - (std::find_if(counts.rbegin(), counts.rend(), [&](int c) { return c <= most; }) - counts.rbegin());
    const int width = std::max(counts[size_t(m_anchorAt[0])], counts[size_t(m_anchorAt[1])]);
    m_lanes = width <= 1 ? 1 : width <= 2 ? 2 : width <= 4 ? 4 : width <= 8 ? 8 : 0;
    for (int a = 0; a < 2; ++a) {
        const unsigned char wanted = needle[m_anchorAt[a]];
        int lane = 0;
        for (int b = 0; b < 256 && lane < 8; ++b) {
            if (folding.to[b] == wanted)
                m_anchorBytes[a][lane++].fill(static_cast<unsigned char>(b));
        }
        // Unused lanes repeat the first byte: comparing it twice changes nothing.
        for (; lane < 8; ++lane)
            m_anchorBytes[a][lane] = m_anchorBytes[a][0];
    }
}

bool NoteText::containsFolded(const FoldedQuery& query) const
{
    if (query.m_folded.isEmpty())
        return false;
    if (!m_wide.isNull())
        return TextFolding::containsFolded(TextFolding::fold(m_wide), query.m_folded);
    const ByteFolding& folding = byteFolding();
    if (!folding.exact)
        return TextFolding::containsFolded(TextFolding::fold(toString()), query.m_folded);
    // A folded compact text holds only characters that have a byte.
    if (query.m_bytes.isNull() || query.m_bytes.size() > m_compact.size())
        return false;
    const FoldedScan scan { reinterpret_cast<const unsigned char*>(m_compact.constData()), m_compact.size(),
        reinterpret_cast<const unsigned char*>(query.m_bytes.constData()), query.m_bytes.size(), query.m_anchorAt,
        folding.to.data() };
#if defined(__SSE2__)
    switch (query.m_lanes) {
    case 1:
        return scanSse2<1>(scan, query.m_anchorBytes);
    case 2:
        return scanSse2<2>(scan, query.m_anchorBytes);
    case 4:
        return scanSse2<4>(scan, query.m_anchorBytes);
    case 8:
        return scanSse2<8>(scan, query.m_anchorBytes);
    default:
        break;
    }
#endif
    return scanBytes(scan, 0);
}

QChar NoteText::at(qsizetype i) const
{
    if (!m_wide.isNull())
        return m_wide.at(i);
    const auto b = static_cast<unsigned char>(m_compact.at(i));
    return QChar(b < 0x80 ? char16_t(b) : page()[b - 0x80]);
}

bool NoteText::containsAnyOf(QStringView units) const
{
    for (const QChar u : units) {
        if (!m_wide.isNull() ? m_wide.contains(u)
                             : byteFor(u.unicode()) >= 0 && m_compact.contains(char(byteFor(u.unicode()))))
            return true;
    }
    return false;
}

QString NoteText::toString() const
{
    return m_wide.isNull() ? left(m_compact.size()) : m_wide;
}

qsizetype NoteText::quotedSize() const
{
    if (!m_wide.isNull())
        return Json::quotedSize(m_wide);
    const auto& length = tables().quotedLength;
    qsizetype size = 2;
    for (const char c : m_compact)
        size += length[static_cast<unsigned char>(c)];
    return size;
}

char* NoteText::writeQuoted(char* out) const
{
    if (!m_wide.isNull())
        return Json::writeQuoted(out, m_wide);
    const Tables& t = tables();
    *out++ = '"';
    for (const char c : m_compact) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x80 && b != '"' && b != '\\') {
            *out++ = c;
        } else {
            std::memcpy(out, t.quoted[b].data(), t.quotedLength[b]);
            out += t.quotedLength[b];
        }
    }
    *out++ = '"';
    return out;
}

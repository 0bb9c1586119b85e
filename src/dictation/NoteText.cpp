#include "dictation/NoteText.h"

#include "common/Json.h"

#include <algorithm>
#include <array>
#include <cstring>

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
    // A needle with a character that has no byte cannot be in a compact text.
    return needle.m_wide.isNull() && m_compact.contains(needle.m_compact);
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

/*
 * Converts between doubles and text with std::to_chars and std::from_chars, which ignore the
 * locale. The writers fill a stack buffer and return a null string when it is too small. The
 * readers admit only ASCII digits, dot, signs and exponent letters, then share parseAscii, which
 * reports how much it consumed: parse insists on the whole text, parseLeading accepts a prefix.
 */
#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace NumberText {

QString fixed(double value, int decimals)
{
    // The largest double has 309 digits before the dot, so with sign and dot up to 89 decimals fit
    // for any finite value.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString shortest(double value)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

namespace {
std::optional<double> parseAscii(const std::string& s, size_t* used)
{
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    const char* p = begin;
    // from_chars takes no leading '+'
    bool plus = false;
    if (p < end && *p == '+') {
        plus = true;
        ++p;
        // Without this check "+-5" would read as -5 once the plus is skipped.
        if (p < end && (*p == '-' || *p == '+'))
            return std::nullopt;
    }
    double v = 0;
    const auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    (void)plus;
    // Counted from the start of the text, so a skipped plus is included: "+5" uses 2.
    if (used)
        *used = size_t(res.ptr - begin);
    return v;
}
} // namespace

std::optional<double> parse(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    const std::string s = text.toLatin1().toStdString();
    // "inf", "nan" and hexadecimal forms are not numbers here
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    size_t used = 0;
    const auto v = parseAscii(s, &used);
    if (!v || used != s.size())
        return std::nullopt;
    return v;
}

std::optional<double> parseLeading(QStringView text, qsizetype* used)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qsizetype j = i;
    while (j < text.size()) {
        const QChar c = text.at(j);
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            break;
        ++j;
    }
    if (j == i)
        return std::nullopt;
    const std::string s = text.mid(i, j - i).toLatin1().toStdString();
    size_t n = 0;
    const auto v = parseAscii(s, &n);
    if (!v)
        return std::nullopt;
    // Blanks count too: for "  1.5-3" i is 2 and n is 3, so 5 units are used.
    if (used)
        *used = i + qsizetype(n);
    return v;
}

} // namespace NumberText

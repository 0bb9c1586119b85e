/*
 * Turns colour text into an opaque QColor: the ends are trimmed, one hexadecimal number is read
 * from the rest, and the count of visible characters decides whether a channel takes two digits or
 * one. The helpers share no state and report no errors; text without a leading digit reads as zero
 * and so ends as black.
 */
#include "common/HexColor.h"

#include "common/TextUnits.h"

#include <limits>

namespace {

// Letters, marks and digits of any script are kept; everything else is trimmed from both ends.
bool isAlphanumeric(char32_t c)
{
    const auto category = QChar::category(c);
    switch (category) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString trimToAlphanumerics(const QString& text)
{
    // Whole code points are tested, because a letter outside the basic plane takes two UTF-16
    // units that mean nothing on their own.
    const auto codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isAlphanumeric(char32_t(codePoints[first])))
        ++first;
    while (last > first && !isAlphanumeric(char32_t(codePoints[last - 1])))
        --last;
    // Empty when no character was kept, since both ends have then met.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + first, last - first);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// An unsigned hexadecimal number from the start of the text, with an optional "0x"; 0 when no digit
// can be read, the largest value when it overflows.
quint64 scanHex(const QString& text)
{
    qsizetype i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') && hexDigit(text[2]) >= 0)
        i = 2;
    quint64 value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            break;
        // A bit set in the top four would be lost by the shift: 16 significant digits fit, a 17th
        // overflows.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(d);
    }
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace

QColor HexColor::parse(const QString& text)
{
    const QString trimmed = trimToAlphanumerics(text);
    const quint64 value = scanHex(trimmed);
    quint64 r = 0, g = 0, b = 0;
    switch (TextUnits::graphemeCount(trimmed)) {
    case 6:
        r = (value >> 16) & 0xff;
        g = (value >> 8) & 0xff;
        b = value & 0xff;
        break;
    case 3:
        // 17 is 0x11, so a digit is written twice: "abc" gives 0xaa, 0xbb, 0xcc, that is 170, 187,
        // 204.
        r = ((value >> 8) & 0xf) * 17;
        g = ((value >> 4) & 0xf) * 17;
        b = (value & 0xf) * 17;
        break;
    // Other lengths, eight digits with an opacity among them, stay black.
    default:
        break;
    }
    return QColor(int(r), int(g), int(b), 255);
}

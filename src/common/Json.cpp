/*
 * Reads JSON through QJsonDocument and writes it by hand as UTF-8 bytes. For reading, parseObject
 * and parseArray narrow what parse returns, and the typed getters turn a missing key or a wrong
 * type into nullopt. For writing, quote measures with quotedSize and fills with writeQuoted,
 * number wraps writeNumber, and ObjectWriter and arrayOf join such pieces into larger values.
 */
#include "common/Json.h"

#include <QJsonDocument>
#include <charconv>
#include <cmath>

namespace Json {

std::optional<QJsonValue> parse(const QByteArray& bytes, QString* error)
{
    QJsonParseError err {};
    // QJsonDocument only takes arrays and objects at the top; that is all our files hold.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) {
        if (error)
            *error = err.errorString() + QStringLiteral(" at offset ") + QString::number(err.offset);
        return std::nullopt;
    }
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    if (error)
        *error = QStringLiteral("empty document");
    return std::nullopt;
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString* error)
{
    const auto v = parse(bytes, error);
    if (!v)
        return std::nullopt;
    if (!v->isObject()) {
        if (error)
            *error = QStringLiteral("not an object");
        return std::nullopt;
    }
    return v->toObject();
}

std::optional<QJsonArray> parseArray(const QByteArray& bytes, QString* error)
{
    const auto v = parse(bytes, error);
    if (!v)
        return std::nullopt;
    if (!v->isArray()) {
        if (error)
            *error = QStringLiteral("not an array");
        return std::nullopt;
    }
    return v->toArray();
}

std::optional<QString> string(const QJsonObject& o, const QString& key)
{
    // value() gives an Undefined QJsonValue for a missing key, which fails the type test below, so
    // a missing key and a wrong type look the same to the caller. The other typed getters rely on
    // this too.
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<double> number(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<bool> boolean(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<QJsonObject> object(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

std::optional<QJsonArray> array(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

// The outer optional says whether the member was acceptable, the inner one whether it had a value:
// a missing key or null gives a filled outer with an empty inner, 5 gives both filled, and "5"
// gives nullopt. Callers must test the outer one before looking inside.
std::optional<std::optional<double>> optionalNumber(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // This fills the outer optional with an empty inner one; returning std::nullopt here would
    // report a wrong type instead.
    if (v.isUndefined() || v.isNull())
        return std::optional<double>();
    if (!v.isDouble())
        return std::nullopt;
    return std::optional<double>(v.toDouble());
}

std::optional<std::optional<bool>> optionalBool(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // Built in one place: GCC 12 warns about a maybe-uninitialized temporary with the nested returns.
    std::optional<std::optional<bool>> result;
    if (v.isUndefined() || v.isNull())
        result.emplace();
    else if (v.isBool())
        result.emplace(v.toBool());
    return result;
}

std::optional<std::optional<QString>> optionalString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::optional<QString>();
    if (!v.isString())
        return std::nullopt;
    return std::optional<QString>(v.toString());
}

namespace {

    // An ASCII character that goes out as it is.
    inline bool plainAscii(char16_t u, bool escapeSlash)
    {
        return u >= 0x20 && u != u'"' && u != u'\\' && (u != u'/' || !escapeSlash);
    }

    // The escape of an ASCII character that is not plain: a two-character one where JSON has it, else \u00XX.
    inline char shortEscape(char16_t u)
    {
        switch (u) {
        case u'"':
            return '"';
        case u'\\':
            return '\\';
        case u'/':
            return '/';
        case u'\n':
            return 'n';
        case u'\r':
            return 'r';
        case u'\t':
            return 't';
        case u'\b':
            return 'b';
        case u'\f':
            return 'f';
        default:
            return 0;
        }
    }

} // namespace

// quotedSize and writeQuoted walk the text the same way; every branch of one has its twin in the other.
qsizetype quotedSize(QStringView text, bool escapeSlash)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Starts at 2 for the surrounding quotes. A text of a, a quote mark and é gives 2 + 1 + 2 + 2
    // = 7.
    qsizetype size = 2;
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80)
            size += plainAscii(u, escapeSlash) ? 1 : (shortEscape(u) ? 2 : 6);
        else if (u < 0x800)
            size += 2;
        else if (!QChar::isSurrogate(u))
            size += 3;
        else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            size += 4;
            ++p;
        } else {
            size += 1; // a lone surrogate: "?", as QString::toUtf8 writes it
        }
    }
    return size;
}

// Writes without a bounds check, so the buffer must hold the bytes quotedSize gives for the same
// text and the same escapeSlash. No terminating zero is added.
char* writeQuoted(char* out, QStringView text, bool escapeSlash)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    auto* o = reinterpret_cast<unsigned char*>(out);
    *o++ = '"';
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            if (plainAscii(u, escapeSlash)) {
                *o++ = static_cast<unsigned char>(u);
            } else if (const char e = shortEscape(u)) {
                *o++ = '\\';
                *o++ = static_cast<unsigned char>(e);
            } else {
                static const char hex[] = "0123456789abcdef";
                *o++ = '\\';
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = static_cast<unsigned char>(hex[u >> 4]);
                *o++ = static_cast<unsigned char>(hex[u & 0xF]);
            }
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p)) {
            // The low half is consumed here as well, so the pair becomes one four-byte sequence:
            // D83D DE00 is U+1F600 and goes out as F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *o++ = '?';
        }
    }
    *o++ = '"';
    return reinterpret_cast<char*>(o);
}

QByteArray quote(const QString& text, bool escapeSlash)
{
    // The array starts with undefined contents, so the size must match what writeQuoted writes to
    // the byte: a smaller count would overrun the buffer, a larger one would leave garbage at the
    // end.
    QByteArray out(quotedSize(text, escapeSlash), Qt::Uninitialized);
    writeQuoted(out.data(), text, escapeSlash);
    return out;
}

int writeNumber(char* out, double value)
{
    // JSON has no text for NaN or infinity; they go out as 0.
    if (!std::isfinite(value)) {
        *out = '0';
        return 1;
    }
    std::to_chars_result r;
    // Below 1e15 a whole double is exact and fits a long long, so 3.0 gives 3 and -0.0 gives 0.
    // Larger or fractional values use the shortest text that reads back as the same double, such
    // as 0.1.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        r = std::to_chars(out, out + maxNumberSize, static_cast<long long>(value));
    else
        r = std::to_chars(out, out + maxNumberSize, value);
    return int(r.ptr - out);
}

QByteArray number(double value)
{
    char buf[maxNumberSize];
    return QByteArray(buf, writeNumber(buf, value));
}

void ObjectWriter::key(const QString& k)
{
    // An empty buffer means no member was added yet, so the first key opens the object and later
    // ones bring the comma. Duplicate keys are not noticed: both are written.
    m_out.append(m_out.isEmpty() ? '{' : ',');
    m_out.append(quote(k, m_escapeSlash));
    m_out.append(':');
}

ObjectWriter& ObjectWriter::add(const QString& k, const QString& value)
{
    key(k);
    m_out.append(quote(value, m_escapeSlash));
    return *this;
}

ObjectWriter& ObjectWriter::add(const QString& k, double value)
{
    key(k);
    m_out.append(number(value));
    return *this;
}

ObjectWriter& ObjectWriter::add(const QString& k, bool value)
{
    key(k);
    m_out.append(value ? "true" : "false");
    return *this;
}

ObjectWriter& ObjectWriter::addRaw(const QString& k, const QByteArray& json)
{
    key(k);
    m_out.append(json);
    return *this;
}

QByteArray ObjectWriter::bytes() const
{
    // The closing brace is added to a copy, so m_out stays open and more members can be added
    // after this call.
    return m_out.isEmpty() ? QByteArrayLiteral("{}") : m_out + '}';
}

QByteArray arrayOf(const std::vector<QByteArray>& items)
{
    // Two brackets plus one comma per item, which is one byte more than needed when there are
    // items: 1 and 22 reserve 7 bytes for the 6 of [1,22].
    qsizetype size = 2;
    for (const auto& i : items)
        size += i.size() + 1;
    QByteArray out;
    out.reserve(size);
    out.append('[');
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out.append(',');
        out.append(items[i]);
    }
    out.append(']');
    return out;
}

} // namespace Json

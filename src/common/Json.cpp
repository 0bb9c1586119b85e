#include "common/Json.h"

#include "common/NumberText.h"

#include <QJsonDocument>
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

std::optional<std::optional<double>> optionalNumber(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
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

QByteArray quote(const QString& text, bool escapeSlash)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    // Runs of bytes that need no escape are copied whole; large notes are mostly such runs.
    const char* data = utf8.constData();
    const qsizetype size = utf8.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && (c != '/' || !escapeSlash))
            continue;
        out.append(data + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[6] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF] };
            out.append(escaped, 6);
        }
        }
    }
    out.append(data + runStart, size - runStart);
    out.append('"');
    return out;
}

QByteArray number(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QByteArray::number(qint64(value));
    return NumberText::shortest(value).toLatin1();
}

void ObjectWriter::key(const QString& k)
{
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
    return m_out.isEmpty() ? QByteArrayLiteral("{}") : m_out + '}';
}

QByteArray arrayOf(const std::vector<QByteArray>& items)
{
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

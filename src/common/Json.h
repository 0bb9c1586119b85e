#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

// Strict JSON reading and byte-exact writing. QJsonObject's own accessors return defaults for values of
// the wrong type and its writer sorts keys; these helpers check every type and keep the order given.
namespace Json {

// Parses a whole document; nullopt (and `error`) when it is not valid JSON.
std::optional<QJsonValue> parse(const QByteArray& bytes, QString* error = nullptr);
std::optional<QJsonObject> parseObject(const QByteArray& bytes, QString* error = nullptr);
std::optional<QJsonArray> parseArray(const QByteArray& bytes, QString* error = nullptr);

// Typed members: nullopt when the key is missing or holds another type.
std::optional<QString> string(const QJsonObject& o, const QString& key);
std::optional<double> number(const QJsonObject& o, const QString& key);
std::optional<bool> boolean(const QJsonObject& o, const QString& key);
std::optional<QJsonObject> object(const QJsonObject& o, const QString& key);
std::optional<QJsonArray> array(const QJsonObject& o, const QString& key);
// A member that may be missing or null (Ok with no value), or present with the right type; a present
// member of another type is an error (nullopt).
std::optional<std::optional<double>> optionalNumber(const QJsonObject& o, const QString& key);
std::optional<std::optional<bool>> optionalBool(const QJsonObject& o, const QString& key);
std::optional<std::optional<QString>> optionalString(const QJsonObject& o, const QString& key);

// A JSON string literal with the quotes. `escapeSlash` writes "/" as "\/", as the log file's lines do.
// The text goes out as UTF-8, a lone surrogate as "?"; control characters, '"' and '\' are escaped.
QByteArray quote(const QString& text, bool escapeSlash = false);
// For writers that place many literals in one buffer: the exact size of quote()'s bytes, and those bytes
// written at `out` (which has room for them), returning the end.
qsizetype quotedSize(QStringView text, bool escapeSlash = false);
char* writeQuoted(char* out, QStringView text, bool escapeSlash = false);
// A number the way a JSON encoder writes it: integers without a fraction, else the shortest round-trip text.
QByteArray number(double value);
// The same text written at `out`; returns its length (at most maxNumberSize).
constexpr int maxNumberSize = 32;
int writeNumber(char* out, double value);

// Writes one object with its members in the order they are added.
class ObjectWriter {
public:
    explicit ObjectWriter(bool escapeSlash = false)
        : m_escapeSlash(escapeSlash)
    {
    }
    ObjectWriter& add(const QString& key, const QString& value);
    ObjectWriter& add(const QString& key, double value);
    ObjectWriter& add(const QString& key, bool value);
    ObjectWriter& addRaw(const QString& key, const QByteArray& json); // already-encoded JSON
    QByteArray bytes() const;

private:
    void key(const QString& k);
    bool m_escapeSlash;
    QByteArray m_out;
};

// Joins encoded values into a compact array.
QByteArray arrayOf(const std::vector<QByteArray>& encodedItems);

} // namespace Json

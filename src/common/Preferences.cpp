/*
 * Keeps the settings as one JSON object in memory, guarded by a mutex, and mirrors it to a file.
 * load() fills it at construction; afterwards setValue and remove change it under the lock, queue
 * a write and announce the key once the lock is released. A queued write takes its snapshot when
 * it starts, so a burst of changes can end in one file write, and flush() drains the queue. The
 * typed get overloads choose a reader by the key's type, and the reader decides what a value of
 * another type means.
 */
#include "common/Preferences.h"

#include "common/AppLogger.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace {
const QString kDateTag = QStringLiteral("$date");
const QString kDataTag = QStringLiteral("$data");
} // namespace

Preferences& Preferences::shared()
{
    // Made on first use and never deleted, so it stays usable while other static objects are
    // destroyed. With no configuration folder the path is empty and the settings live in memory
    // only.
    static Preferences* instance = [] {
        const QString dir = Paths::configDir();
        auto* p = new Preferences(dir.isEmpty() ? QString() : dir + QStringLiteral("/preferences.json"));
        return p;
    }();
    return *instance;
}

Preferences::Preferences(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_path(filePath)
{
    load();
}

// Called from the constructor, before other threads can know the object, so it takes no lock.
// Setting m_keepFile makes scheduleWriteLocked return early.
void Preferences::load()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Writing our defaults over a file we could not read would lose every stored setting.
        m_keepFile = true;
        qWarning("Preferences: cannot read %s; using defaults, and leaving the file as it is", qPrintable(m_path));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError err {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the unreadable file for the user instead of overwriting it with defaults on the next change.
        const QString aside = m_path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        // The name is only precise to the second. If it is already taken, the earlier copy is kept
        // and this file stays where it is.
        if (!QFile::exists(aside) && QFile::rename(m_path, aside)) {
            qWarning("Preferences: %s is unreadable (%s); moved aside to %s", qPrintable(m_path),
                qPrintable(err.errorString()), qPrintable(aside));
        } else {
            m_keepFile = true;
            qWarning("Preferences: %s is unreadable (%s) and could not be moved aside; changes stay in memory",
                qPrintable(m_path), qPrintable(err.errorString()));
        }
        return;
    }
    m_values = doc.object();
}

// Call with m_mutex held, as it guards m_writeQueued. While a write is waiting, further changes
// need none of their own, because its snapshot is still to be taken: three quick changes can share
// one write.
void Preferences::scheduleWriteLocked()
{
    if (m_path.isEmpty() || m_keepFile || m_writeQueued)
        return;
    m_writeQueued = true;
    m_writer.enqueue([this] {
        QJsonObject snapshot;
        {
            // Snapshot and flag change under one lock, so a change is either in this snapshot or
            // queues a new write. Were the flag cleared later, a change made in between would do
            // neither.
            QMutexLocker lock(&m_mutex);
            snapshot = m_values;
            m_writeQueued = false;
        }
        // Runs without the lock so that readers and setters do not wait for the disk.
        write(snapshot);
    });
}

void Preferences::write(const QJsonObject& values)
{
    const WriteResult result
        = writeFileAtomically(m_path, QJsonDocument(values).toJson(QJsonDocument::Indented), kOwnerOnly);
    // The values stay in memory either way, and the next change writes them all again. One line per run of
    // failures: on a full disk every change would fail the same way.
    if (!result.ok() && !m_writeFailing) {
        m_writeFailing = true;
        AppLogger::shared().error(QStringLiteral("Preferences"), QStringLiteral("Не удалось сохранить настройки"),
            m_path + QStringLiteral(": ") + writeStatusName(result.status) + QStringLiteral(": ") + result.error);
    } else if (result.ok() && m_writeFailing) {
        m_writeFailing = false;
        AppLogger::shared().info(QStringLiteral("Preferences"), QStringLiteral("Настройки снова сохраняются"));
    }
}

void Preferences::flush()
{
    m_writer.drain();
}

QJsonValue Preferences::toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    // Numbers are stored as doubles, so whole numbers are exact up to 2^53 (9007199254740992).
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        // JSON has no type for bytes or dates, so both become an object with a single tagged
        // member, which fromJson recognises.
        return QJsonObject { { kDataTag, QString::fromLatin1(v.toByteArray().toBase64()) } };
    case QMetaType::QDateTime:
        // In UTC the text ends in "Z" and names the same moment whatever time zone it is read in.
        return QJsonObject { { kDateTag, v.toDateTime().toUTC().toString(Qt::ISODateWithMs) } };
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(v.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray arr;
        for (const QVariant& e : v.toList())
            arr.append(toJson(e));
        return arr;
    }
    case QMetaType::QVariantMap: {
        QJsonObject obj;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            obj.insert(it.key(), toJson(it.value()));
        return obj;
    }
    default:
        return QJsonValue::fromVariant(v);
    }
}

// Undoes toJson's tagging. Only an object whose single member is a tag holding text becomes bytes
// or a date; other objects become maps. Arrays come back as QVariantList, even when a QStringList
// was stored.
QVariant Preferences::fromJson(const QJsonValue& v) const
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (o.size() == 1 && o.value(kDataTag).isString())
            return QByteArray::fromBase64(o.value(kDataTag).toString().toLatin1());
        if (o.size() == 1 && o.value(kDateTag).isString())
            return QDateTime::fromString(o.value(kDateTag).toString(), Qt::ISODateWithMs);
        QVariantMap map;
        for (auto it = o.begin(); it != o.end(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    if (v.isArray()) {
        QVariantList list;
        for (const QJsonValue& e : v.toArray())
            list.append(fromJson(e));
        return list;
    }
    return v.toVariant();
}

bool Preferences::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant Preferences::value(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_values.contains(key))
        return {};
    return fromJson(m_values.value(key));
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    {
        QMutexLocker lock(&m_mutex);
        const QJsonValue json = toJson(value);
        // Many assignments repeat the stored value (flags, the version seen, the language): the file then
        // already says the same, and rewriting it would cost a sync.
        if (!m_values.contains(key) || m_values.value(key) != json) {
            m_values.insert(key, json);
            scheduleWriteLocked();
        }
    }
    // Emitted after the lock is released, since a directly connected slot may read settings and
    // would block on a plain mutex. It is also emitted when the value was unchanged, whereas
    // remove() stays silent for an absent key.
    Q_EMIT changed(key);
}

void Preferences::remove(const QString& key)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
        scheduleWriteLocked();
    }
    Q_EMIT changed(key);
}

bool Preferences::get(const BoolPreference& key) const
{
    // The default picks the reader: a stored 0 or "no" reads as true for a key that is on by
    // default, and as false for one that is off.
    return key.fallback ? objectAsBool(key.key(), true) : boolValue(key.key());
}

QString Preferences::get(const TextPreference& key) const
{
    // A stored empty text counts as present and does not bring in the fallback.
    return optionalString(key.key()).value_or(key.fallbackText());
}

qint64 Preferences::get(const IntegerPreference& key) const
{
    // The fallback stands in for an absent key only; a stored value with no numeric reading gives
    // 0.
    return contains(key.key()) ? integerValue(key.key()) : key.fallback;
}

QDateTime Preferences::get(const DatePreference& key) const
{
    return date(key.key());
}

QByteArray Preferences::get(const DataPreference& key) const
{
    return data(key.key());
}

QStringList Preferences::get(const TextListPreference& key) const
{
    return stringList(key.key());
}

bool Preferences::objectAsBool(const QString& key, bool fallback) const
{
    QMutexLocker lock(&m_mutex);
    // An absent key yields an undefined value, which fails the type test, so no contains() check
    // is needed.
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

// Skips blanks, one sign and leading zeros, then judges by the first character left. "yes", "-1"
// and "007" read as true; "no", "0" and "0.5" read as false, the last because the dot follows the
// skipped zero.
bool Preferences::textReadsTrue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < n && text.at(i) == u'0')
        ++i;
    if (i >= n)
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

bool Preferences::boolValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString())
        return textReadsTrue(v.toString());
    return false;
}

qint64 Preferences::integerValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble()) {
        // Outside the 64-bit range (or not a number) the conversion is undefined: read it as absent.
        const double d = v.toDouble();
        // The bounds are -2^63 and 2^63. The upper one is excluded because the largest qint64,
        // 2^63 - 1, is one below it. Comparisons with NaN are false, so the negated form rejects
        // it too.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return 0;
        return qint64(d);
    }
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        int end = 0;
        // Takes a sign and the ASCII digits after it: "12 px" gives 12 and "-7.9" gives -7. With
        // no digits, or too many for 64 bits, toLongLong fails and the result is 0.
        if (end < t.size() && (t.at(end) == u'+' || t.at(end) == u'-'))
            ++end;
        while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
            ++end;
        bool ok = false;
        const qint64 n = t.left(end).toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

double Preferences::doubleValue(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        // Unlike in integerValue, the whole trimmed text must be a number: "1.5" gives 1.5, "1.5x"
        // gives 0.0.
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

QString Preferences::string(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : QString();
}

std::optional<QString> Preferences::optionalString(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

QByteArray Preferences::data(const QString& key) const
{
    // value() takes the lock itself and decodes the tag, so this method does not lock. An untagged
    // text is not bytes and gives an empty array.
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QDateTime Preferences::date(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QStringList Preferences::stringList(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    const QJsonValue v = m_values.value(key);
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue& e : v.toArray()) {
        // Elements of other types are dropped: ["a", 1, "b"] gives "a" and "b".
        if (e.isString())
            out << e.toString();
    }
    return out;
}

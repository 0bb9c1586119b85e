#pragma once

#include "common/PreferenceKeys.h"
#include "common/SerialQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The user preferences: one JSON file ($XDG_CONFIG_HOME/Brimvel/preferences.json) that keeps the type of
// every value (boolean, number, text, list, date, data). Safe to use from any thread. A change is seen by
// readers and signalled at once; the file is written afterwards on the preferences' writer queue, from a
// snapshot of the values, atomically, and a burst of changes makes one write. The queue is drained at quit.
class Preferences : public QObject {
    Q_OBJECT
public:
    // The process-wide instance, made on first use from the current XDG folders.
    static Preferences& shared();

    // An instance over a given file (tests; the shared one uses the config folder).
    explicit Preferences(const QString& filePath, QObject* parent = nullptr);

    QString filePath() const { return m_path; }

    bool contains(const QString& key) const;
    // The stored value: bool, double, QString, QVariantList, QDateTime or QByteArray; invalid when absent.
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // The keys of the table (common/PreferenceKeys.h), read with their defaults.
    bool get(const BoolPreference& key) const;
    QString get(const TextPreference& key) const;
    qint64 get(const IntegerPreference& key) const;
    QDateTime get(const DatePreference& key) const;
    QByteArray get(const DataPreference& key) const;
    QStringList get(const TextListPreference& key) const;
    // The stored text, or nothing when absent or not a text (for keys whose default is not fixed).
    std::optional<QString> stored(const TextPreference& key) const { return optionalString(key.key()); }
    void set(const BoolPreference& key, bool value) { setValue(key.key(), value); }
    void set(const TextPreference& key, const QString& value) { setValue(key.key(), value); }
    void set(const IntegerPreference& key, qint64 value) { setValue(key.key(), double(value)); }
    void set(const DatePreference& key, const QDateTime& value) { setValue(key.key(), value); }
    void set(const DataPreference& key, const QByteArray& value) { setValue(key.key(), value); }
    void set(const TextListPreference& key, const QStringList& value) { setValue(key.key(), value); }
    template <typename Key> bool contains(const Key& key) const { return contains(key.key()); }
    template <typename Key> void remove(const Key& key) { remove(key.key()); }

    // Blocks until every change made so far is in the file (tests; the queue is also drained at quit).
    void flush();

    // "Stored object taken as a boolean": the stored boolean, else `fallback` (absent, or another type).
    bool objectAsBool(const QString& key, bool fallback) const;
    // The platform's boolean reading: absent → false; a number → non-zero; a text → true when, after
    // optional blanks, a sign and zeros, it starts with Y, y, T, t or a digit 1–9.
    bool boolValue(const QString& key) const;
    // The platform's integer reading: a number truncated, a text's leading integer, a boolean 0/1, else 0
    // (also for a number outside the 64-bit range, which reads as absent).
    qint64 integerValue(const QString& key) const;
    // A number (or a text that holds one, or a boolean), else 0.
    double doubleValue(const QString& key) const;
    // The stored text, or a null string when absent or not a text.
    QString string(const QString& key) const;
    std::optional<QString> optionalString(const QString& key) const;
    QByteArray data(const QString& key) const;
    QDateTime date(const QString& key) const;
    QStringList stringList(const QString& key) const;

    // The platform's boolean reading of a text (exposed for tests and for values read elsewhere).
    static bool textReadsTrue(const QString& text);

Q_SIGNALS:
    void changed(const QString& key);

private:
    void load();
    // Schedules one write of the values as they are when it runs; m_mutex is held.
    void scheduleWriteLocked();
    void write(const QJsonObject& values);
    QVariant fromJson(const QJsonValue& v) const;
    static QJsonValue toJson(const QVariant& v);

    QString m_path;
    mutable QMutex m_mutex;
    QJsonObject m_values;
    // The file could be neither read nor set aside: it is never overwritten.
    bool m_keepFile = false;
    // A write is queued and has not taken its snapshot yet: later changes ride along with it.
    bool m_writeQueued = false;
    // The last write failed: the failure was logged once and is not logged again until a write succeeds.
    // Only the writer queue touches it.
    bool m_writeFailing = false;
    // Last: destroyed first, so the pending write runs while the rest is still there.
    SerialQueue m_writer { QStringLiteral("Preferences") };
};

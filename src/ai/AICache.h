#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class SerialQueue;

// The answers of AI actions, at most 60, per note, template and scope, kept in "ai_cache.json" in the
// data folder. A lookup hits only when the text sent then equals the text that would be sent now. The
// oldest stored answer goes first when the cap is passed. Read once when made; every change rewrites
// the file from a snapshot on the cache's own writer queue. Main thread only.
class AICache : public QObject {
    Q_OBJECT
public:
    struct Key {
        QUuid noteID;
        QString templateID;
        QString scopeID; // the scope's cache key
        bool operator==(const Key& other) const = default;
    };

    struct Entry {
        QString sourceText;
        QString result;
        double date = 0; // seconds since 2001-01-01 00:00:00 UTC
        bool operator==(const Entry& other) const = default;
    };

    static constexpr int limit = 60;

    static AICache& shared();
    explicit AICache(QObject* parent = nullptr);
    ~AICache() override;

    // The stored answer when there is an entry under the key whose text equals `sourceText` (canonically
    // equivalent texts count as equal). Changes nothing.
    std::optional<QString> lookup(const Key& key, const QString& sourceText) const;
    // Keeps the answer under the key (replacing what was there) with the current time.
    void store(const Key& key, const QString& sourceText, const QString& result);
    // Removes every entry of the template.
    void invalidate(const QString& templateID);

    // Entries in the order they were first stored (tests).
    const std::vector<std::pair<Key, Entry>>& entries() const { return m_entries; }
    // Blocks until every write given so far has run (tests).
    void waitForWrites();

    static QString fileName() { return QStringLiteral("ai_cache.json"); }
    // A larger file is not read but treated as unreadable. 60 answers, each with the note text it was asked
    // about, stay under 30 MB even if every note were three hours of dictation (about 350 KB of text) with a
    // long answer; a file of 200 MB took half a minute and gigabytes to load. A cache set aside costs only
    // new requests.
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

private:
    void load();
    void persist();

    std::vector<std::pair<Key, Entry>> m_entries;
    // A file that could not be read and could not be set aside is never overwritten.
    bool m_keepFile = false;
    // The file could not be read: it is set aside by the first write that would replace it, and only then.
    bool m_setAsideFirst = false;
    std::unique_ptr<SerialQueue> m_ioQueue;
};

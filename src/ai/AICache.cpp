/*
 * Keeps AI answers in a vector in memory and mirrors it to a JSON file. Loading fills the vector
 * once and never writes; storing or invalidating changes the vector first and then hands a full
 * copy of it to the writer queue. Two flags set while loading decide what the first write may do
 * to a file that could not be read: leave it alone, or move it aside before replacing it.
 */
#include "ai/AICache.h"

#include "ai/AIFiles.h"
#include "common/Json.h"
#include "common/SerialQueue.h"
#include "common/UuidText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kLogSource = QStringLiteral("AI");

// The file's form of one entry: key and value side by side, with the note's id as text.
struct StoredRow {
    QString noteID;
    QString templateID;
    QString scopeID;
    QString sourceText;
    QString result;
    double date = 0;
};

QByteArray rowsToJson(const std::vector<StoredRow>& rows)
{
    std::vector<QByteArray> items;
    items.reserve(rows.size());
    for (const StoredRow& r : rows) {
        items.push_back(Json::ObjectWriter()
                            .add(QStringLiteral("noteID"), r.noteID)
                            .add(QStringLiteral("templateID"), r.templateID)
                            .add(QStringLiteral("scopeID"), r.scopeID)
                            .add(QStringLiteral("sourceText"), r.sourceText)
                            .add(QStringLiteral("result"), r.result)
                            .add(QStringLiteral("date"), r.date)
                            .bytes());
    }
    return Json::arrayOf(items);
}

// Every row must be readable, else the whole file is; "scopeID" may be missing or null.
std::optional<std::vector<StoredRow>> rowsFromJson(const QByteArray& bytes)
{
    const auto array = Json::parseArray(bytes);
    if (!array)
        return std::nullopt;
    std::vector<StoredRow> rows;
    rows.reserve(array->size());
    for (const QJsonValue& v : *array) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        const auto noteID = Json::string(o, QStringLiteral("noteID"));
        const auto templateID = Json::string(o, QStringLiteral("templateID"));
        // Two layers of optional: the outer one is empty when the value is unusable, which rejects
        // the file, the inner one when there is no scope, which becomes an empty string.
        const auto scopeID = Json::optionalString(o, QStringLiteral("scopeID"));
        const auto sourceText = Json::string(o, QStringLiteral("sourceText"));
        const auto result = Json::string(o, QStringLiteral("result"));
        const auto date = Json::number(o, QStringLiteral("date"));
        if (!noteID || !templateID || !scopeID || !sourceText || !result || !date)
            return std::nullopt;
        rows.push_back(StoredRow { *noteID, *templateID, scopeID->value_or(QString()), *sourceText, *result, *date });
    }
    return rows;
}

} // namespace

AICache& AICache::shared()
{
    // Created on first use and never deleted, so its destructor does not run while the program's
    // other statics are being torn down.
    static AICache* instance = new AICache();
    return *instance;
}

AICache::AICache(QObject* parent)
    : QObject(parent)
    , m_ioQueue(std::make_unique<SerialQueue>(QStringLiteral("Brimvel.AICache.io")))
{
    load();
}

AICache::~AICache() = default;

void AICache::waitForWrites()
{
    m_ioQueue->drain();
}

void AICache::load()
{
    const QString path = AIFiles::dataFile(fileName());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is there but cannot be opened is not ours to replace.
        m_keepFile = file.exists();
        return;
    }
    // The size is tested before readAll, so an oversized file is never brought into memory; it
    // then takes the same path as one that does not parse.
    const auto rows
        = AIFiles::fitsReading(file, maxFileBytes, kLogSource) ? rowsFromJson(file.readAll()) : std::nullopt;
    file.close();
    if (!rows) {
        // Left as it is until a write would replace it (nothing may ever be stored): then it is kept
        // under another name first.
        m_setAsideFirst = true;
        return;
    }
    // Rows past the cap are ignored, so an overlong file cannot fill the vector beyond the limit
    // that store relies on.
    const qsizetype count = std::min<qsizetype>(qsizetype(rows->size()), limit);
    for (qsizetype i = 0; i < count; ++i) {
        const StoredRow& row = (*rows)[size_t(i)];
        const auto noteID = UuidText::parse(row.noteID);
        // A bad note id costs only its own row, unlike a missing field, which rejects the whole
        // file.
        if (!noteID)
            continue;
        const Key key { *noteID, row.templateID, row.scopeID };
        const Entry entry { row.sourceText, row.result, row.date };
        // Keys stay unique in the vector: of two rows with the same key the later one wins, in the
        // place of the first.
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
        if (it != m_entries.end())
            it->second = entry;
        else
            m_entries.emplace_back(key, entry);
    }
}

std::optional<QString> AICache::lookup(const Key& key, const QString& sourceText) const
{
    for (const auto& [k, entry] : m_entries) {
        if (!(k == key))
            continue;
        // The plain comparison comes first because it is cheap; both texts are normalized only
        // when it fails.
        if (entry.sourceText == sourceText
            || entry.sourceText.normalized(QString::NormalizationForm_C)
                == sourceText.normalized(QString::NormalizationForm_C))
            return entry.result;
        // Keys are unique, so no later entry could match and the search ends here.
        return std::nullopt;
    }
    return std::nullopt;
}

void AICache::store(const Key& key, const QString& sourceText, const QString& result)
{
    const Entry entry { sourceText, result, AIFiles::nowSinceReferenceDate() };
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
    if (it != m_entries.end())
        it->second = entry;
    else
        m_entries.emplace_back(key, entry);
    // One entry at most was added above, so removing one is enough to get back to the cap.
    if (m_entries.size() > size_t(limit)) {
        // Eviction follows the time of storing: the first entry with the earliest date goes.
        auto oldest = m_entries.begin();
        for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
            // The strict comparison keeps the first of equal dates. If the clock was set back, the
            // entry just stored can itself be the earliest and go.
            if (e->second.date < oldest->second.date)
                oldest = e;
        }
        m_entries.erase(oldest);
    }
    persist();
}

void AICache::invalidate(const QString& templateID)
{
    const auto before = m_entries.size();
    std::erase_if(m_entries, [&](const auto& e) { return e.first.templateID == templateID; });
    // When nothing matched, the file is already up to date and no write is queued.
    if (m_entries.size() != before)
        persist();
}

void AICache::persist()
{
    if (m_keepFile)
        return;
    // The flag is cleared as it is read, so moving the file aside is tried once. If that fails,
    // m_keepFile takes over and blocks this and later writes.
    if (std::exchange(m_setAsideFirst, false)) {
        const QString path = AIFiles::dataFile(fileName());
        if (!path.isEmpty() && !AIFiles::setAside(path, kLogSource)) {
            m_keepFile = true;
            return;
        }
    }
    std::vector<StoredRow> rows;
    rows.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries) {
        rows.push_back(StoredRow {
            UuidText::toText(key.noteID), key.templateID, key.scopeID, entry.sourceText, entry.result, entry.date });
    }
    // The lambda owns its rows, so the vector can go on changing while the queue turns them into
    // JSON and writes them, away from the caller's thread.
    m_ioQueue->enqueue([rows = std::move(rows)] {
        const QString path = AIFiles::dataFile(fileName());
        if (!path.isEmpty())
            AIFiles::writeAtomically(path, rowsToJson(rows));
    });
}

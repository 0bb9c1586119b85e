/*
 * Keeps the prompt templates in memory and mirrors them to disk. The constructor loads the file or
 * falls back to the defaults; each edit then changes the list, emits the signal and calls
 * `persist`, which queues a copy for writing. Edits to existing templates also invalidate their
 * cached answers. An edit whose id matches nothing changes and signals nothing.
 */
#include "ai/PromptStore.h"

#include "ai/AICache.h"
#include "ai/AIFiles.h"
#include "ai/AIPromptDefaults.h"
#include "common/SerialQueue.h"
#include "common/UuidText.h"

#include <QFile>
#include <QUuid>

namespace {

const QString kLogSource = QStringLiteral("AI");

// Spaces and tabs only.
bool isHorizontallyBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

} // namespace

// Created on first use and never deleted, so it stays usable during static destruction.
PromptStore& PromptStore::shared()
{
    static PromptStore* instance = new PromptStore(AICache::shared());
    return *instance;
}

PromptStore::PromptStore(AICache& cache, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
    , m_ioQueue(std::make_unique<SerialQueue>(QStringLiteral("Brimvel.PromptStore.io")))
{
    // The queue must exist by now, since loading may already write.
    load();
}

PromptStore::~PromptStore() = default;

void PromptStore::waitForWrites()
{
    m_ioQueue->drain();
}

// A missing file leads straight to the defaults. One that is too large or doesn't parse is set
// aside first; if that fails, or the file can't be opened, `m_keepFile` turns `persist` off for
// this store's lifetime and edits stay in memory.
void PromptStore::load()
{
    const QString path = AIFiles::dataFile(fileName());
    std::optional<QList<AIPromptTemplate>> stored;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            if (AIFiles::fitsReading(file, maxFileBytes, kLogSource))
                stored = templatesFromJson(file.readAll());
            file.close();
            // The built-ins are about to be written over it: keep what the user had.
            if (!stored && !AIFiles::setAside(path, kLogSource))
                m_keepFile = true;
        } else if (file.exists()) {
            m_keepFile = true;
        }
    }
    if (!stored) {
        m_templates = AIPromptDefaults::defaults();
        persist();
        return;
    }
    m_templates = *stored;
    for (const AIPromptTemplate& t : std::as_const(m_templates)) {
        if (t.isProtected)
            return;
    }
    // The list must hold a protected template. If the file has none, even because its list is
    // empty, the first protected default goes to the front.
    for (const AIPromptTemplate& t : AIPromptDefaults::defaults()) {
        if (t.isProtected) {
            m_templates.prepend(t);
            break;
        }
    }
    persist();
}

void PromptStore::persist()
{
    if (m_keepFile)
        return;
    // The task captures a copy of the list and not the store, so later edits can't alter a write
    // that is waiting.
    m_ioQueue->enqueue([snapshot = m_templates] {
        const QString path = AIFiles::dataFile(fileName());
        if (!path.isEmpty())
            AIFiles::writeAtomically(path, templatesToJson(snapshot));
    });
}

QString PromptStore::create(const QString& title, const QString& icon, const QString& system)
{
    AIPromptTemplate t;
    t.id = UuidText::toText(QUuid::createUuid());
    t.title = title.trimmed();
    t.icon = icon.isEmpty() ? QStringLiteral("sparkles") : icon;
    t.system = system.trimmed();
    t.isProtected = false;
    t.isCustom = true;
    t.createdAt = AIFiles::nowSinceReferenceDate();
    m_templates.append(t);
    Q_EMIT templatesChanged();
    persist();
    return t.id;
}

void PromptStore::update(const AIPromptTemplate& changed)
{
    for (AIPromptTemplate& stored : m_templates) {
        if (stored.id != changed.id)
            continue;
        // Protection and creation time come from the stored template whatever the caller passes.
        // Editing a built-in marks it custom, and a blank icon keeps the old one.
        AIPromptTemplate next = changed;
        next.isProtected = stored.isProtected;
        next.createdAt = stored.createdAt;
        next.isCustom = true;
        next.title = changed.title.trimmed();
        next.system = changed.system.trimmed();
        next.icon = isHorizontallyBlank(changed.icon) ? stored.icon : changed.icon;
        stored = next;
        Q_EMIT templatesChanged();
        m_cache.invalidate(changed.id);
        persist();
        return;
    }
}

void PromptStore::remove(const QString& id)
{
    for (qsizetype i = 0; i < m_templates.size(); ++i) {
        if (m_templates.at(i).id != id)
            continue;
        if (m_templates.at(i).isProtected)
            return;
        // Done before the removal, because `id` may refer to the string inside the template about
        // to go.
        m_cache.invalidate(id);
        m_templates.removeAt(i);
        Q_EMIT templatesChanged();
        persist();
        return;
    }
}

// Restores content and flags in place but keeps the creation time. A built-in that was removed
// from the list is not added back.
void PromptStore::reset(const QString& id)
{
    if (!AIPromptDefaults::builtinIDs().contains(id))
        return;
    const auto shipped = AIPromptDefaults::templateWithID(id);
    if (!shipped)
        return;
    for (AIPromptTemplate& stored : m_templates) {
        if (stored.id != id)
            continue;
        const double createdAt = stored.createdAt;
        stored = *shipped;
        stored.createdAt = createdAt;
        Q_EMIT templatesChanged();
        m_cache.invalidate(id);
        persist();
        return;
    }
}

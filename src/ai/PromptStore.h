#pragma once

#include "ai/AIPromptTemplate.h"

#include <QList>
#include <QObject>
#include <memory>

class AICache;
class SerialQueue;

// The prompt library: the ordered list of templates every AI entry point offers, kept in "prompts.json"
// in the data folder. It is read once, when the store is made; the list in memory is authoritative and
// every change writes a snapshot of it on the store's own writer queue. A change to a template drops that
// template's cached answers. Main thread only.
class PromptStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<AIPromptTemplate> templates READ templates NOTIFY templatesChanged)
public:
    static PromptStore& shared();
    explicit PromptStore(AICache& cache, QObject* parent = nullptr);
    ~PromptStore() override;

    const QList<AIPromptTemplate>& templates() const { return m_templates; }

    // Appends a new custom template; returns its id.
    QString create(const QString& title, const QString& icon, const QString& system);
    // Replaces the stored template with the same id (keeping its protection and creation time).
    void update(const AIPromptTemplate& changed);
    // Removes a template that is not protected.
    void remove(const QString& id);
    // Puts a built-in back to its shipped content.
    void reset(const QString& id);

    // Blocks until every write given so far has run (tests).
    void waitForWrites();

    static QString fileName() { return QStringLiteral("prompts.json"); }
    // A larger file is not read but treated as unreadable: a template is a title, an icon name and a system
    // prompt of a few KB, so even a thousand of them stay far below this, while a file of 200 MB took over a
    // minute and gigabytes to load.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

Q_SIGNALS:
    void templatesChanged();

private:
    void load();
    void persist();

    AICache& m_cache;
    QList<AIPromptTemplate> m_templates;
    // A file that could not be read and could not be set aside is never overwritten.
    bool m_keepFile = false;
    std::unique_ptr<SerialQueue> m_ioQueue;
};

/*
 * Sweeps the temporaries of interrupted saves beside the preferences file and three data files,
 * adding up what removeStaleTemporaries() reports for each; a sweep that finds nothing is not
 * logged.
 */
#include "app/WriterLeftovers.h"

#include "ai/AICache.h"
#include "ai/PromptStore.h"
#include "common/AppLogger.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"

namespace WriterLeftovers {

int remove(const QString& preferencesFile, const QDateTime& before)
{
    int removed = removeStaleTemporaries(preferencesFile, before);
    // Looked at without making the data folder: a first start has nothing to sweep.
    const QString data = Paths::dataLocation();
    // With an empty location the names below would become paths at the file system root, such as
    // "/history.json".
    if (!data.isEmpty()) {
        for (const QString& name : { QStringLiteral("history.json"), PromptStore::fileName(), AICache::fileName() })
            removed += removeStaleTemporaries(data + QLatin1Char('/') + name, before);
    }
    if (removed > 0)
        AppLogger::shared().info(QStringLiteral("Startup"), QStringLiteral("Удалены временные файлы прерванной записи"),
            QString::number(removed));
    return removed;
}

} // namespace WriterLeftovers

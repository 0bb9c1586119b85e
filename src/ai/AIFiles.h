#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// File helpers of the AI stores ("prompts.json", "ai_cache.json").
namespace AIFiles {

// The file `name` in the data folder (created when absent); empty when there is no data folder.
QString dataFile(const QString& name);

// Replaces the file with `bytes` in one step, or leaves it as it was. Until src/common has its
// atomic-write helper, the AI stores write through this one function so they can switch in one place.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// Moves a file that could not be read out of the way ("<name>.unreadable-<UTC time>"), so that nothing
// the user stored is lost when the file is written anew. True when nothing is left at `path`.
bool setAside(const QString& path, const QString& logSource);

// True when the open `file` is at most `maxBytes` long; a longer one is logged (with its size) and not read:
// no real file of the store is that large, and reading one would hold the interface for a long time.
bool fitsReading(const QFile& file, qint64 maxBytes, const QString& logSource);

// The current time in seconds (with fraction) since 2001-01-01 00:00:00 UTC.
double nowSinceReferenceDate();

} // namespace AIFiles

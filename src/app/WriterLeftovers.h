#pragma once

#include <QDateTime>
#include <QString>

// The atomic writer's temporary files ("history.json.XXXXXX" and the like) that a kill in the middle of a
// save leaves beside the files the program keeps. They are never read, so without a sweep they stay for good.
namespace WriterLeftovers {

// Removes those of "history.json", "prompts.json", "ai_cache.json" (the data folder) and of the preferences
// file `preferencesFile`, last changed before `before` and held by no writer. Returns how many went. Logged.
int remove(const QString& preferencesFile, const QDateTime& before);

} // namespace WriterLeftovers

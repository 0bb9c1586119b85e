#pragma once

#include "common/AtomicFile.h"
#include "dictation/TimedWord.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// A note's own files in "Brimvel/Audio": "<UUID>.wav" (its audio) and "<UUID>.segments.json" (its word
// timings). A file made for a note that is not filed yet carries ".part" after that name and gets its own
// name only when the note is filed: what a killed run leaves behind then never looks like a note's file.
namespace NoteFiles {

// Where the files are; nullopt when there is no data folder. Nothing is created or looked at.
std::optional<QString> audioPath(const QUuid& id);
std::optional<QString> timingsPath(const QUuid& id);
// The name a file has while its note is not filed yet.
QString pendingPath(const QString& path);

// Copies a recording to `target` (the folder is made private on the way). A failure is logged.
WriteResult writeAudio(const QString& source, const QString& target);
// Writes a timing file to `target`; success and failure are logged. Every time must be a finite number: a file that
// would say 0 where the tool gave no time is not written (logged as a failure).
WriteResult writeTimings(const QString& target, const QList<TimedWord>& words, double duration);

// Gives a just-filed note's pending files their own names.
void filePending(const QUuid& id);
// Removes a note's pending files (its run made no note, or was stopped).
void removePending(const QUuid& id);
// Removes a note's files.
void remove(const QUuid& id);

// Removes what a killed program leaves behind: in the private temporary folder the chunk files and the
// whisper output beside them, the import's working file and unfinished downloads ("*.part"); in the Audio
// folder the pending files of notes never filed. A note's own files are never touched (a history set
// aside as unreadable still refers to its audio). Returns how many files went. Call before any run starts.
int removeLeftovers();

// Removes the files of notes that are not in `ids`: what a kill leaves when it lands between the write of a
// history without a deleted note and the removal of that note's files. Only a note's own files ("<UUID>.wav",
// "<UUID>.segments.json", never a pending one) last changed before `before` go. Call only with the ids of
// a history that was read, while no note is being filed. Returns how many files went; logged.
int removeUnreferenced(const QSet<QUuid>& ids, const QDateTime& before);

} // namespace NoteFiles

#pragma once

#include "dictation/NoteList.h"
#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class FilePanels;
struct NotesWriter;

// The notes: the history list, its file "history.json" (read and written on a writer queue of its own),
// each note's audio and timing files, and the export. Lives on the main thread; every change is made there
// and published by historyChanged(). The list shares its unchanged notes with the snapshots the writer and
// the views hold, and the notes are found by id through an index, so a change costs the same at 10 and at
// 50,000 notes.
class NotesStore : public QObject {
    Q_OBJECT

public:
    // Starts the load of "history.json" from the data folder (or of the old preference it replaces) on the
    // writer queue; the notes are published when it is done (isLoadingHistory() until then).
    explicit NotesStore(FilePanels& filePanels, QObject* parent = nullptr);
    // Writes what is still pending.
    ~NotesStore() override;

    const NoteList& history() const { return m_history; }
    // True from creation until the stored notes are published; nothing is saved meanwhile.
    bool isLoadingHistory() const { return m_isLoadingHistory; }
    // Waits for the load and publishes its notes now. Every change does this first, so a change made
    // during the load applies to the stored notes rather than being overwritten by them.
    void waitForLoad();
    // The position in history() of the first note with `id`, or -1; found through an index, not a scan.
    qsizetype indexOf(const QUuid& id) const;
    // One more at every assignment of the history (also an edit of a note's text).
    quint64 historyRevision() const { return m_historyRevision; }

    QUuid addNote(const QString& text);
    // Files a finished run's note at the top: its pending files get their own names first.
    void fileNote(const TranscriptionItem& note);
    void markAsRead(const QUuid& id);
    void appendTextToNote(const QUuid& id, const QString& text);
    void replaceNoteText(const QUuid& id, const QString& text);
    // `location` and `length` count UTF-16 units of the note's text; location -1 is "not found".
    void replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText);
    void deleteItem(qsizetype index);
    void clearAllHistory();
    // The history assignment: publishes, then (unless a load runs) saves and announces historyCommitted().
    void setHistory(const NoteList& items);
    // Writes "history.json" now (at quit and by tests; saves are otherwise queued), after the load.
    void flushHistory();

    // ---- A note's audio and timing files ----
    std::optional<QString> audioFileURL(const QUuid& id) const;
    std::optional<QString> timingsFileURL(const QUuid& id) const;
    void saveAudioForNote(const QUuid& id, const QString& sourcePath);
    void saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration);
    bool hasAudioFile(const QUuid& id) const;
    void deleteAudioFile(const QUuid& id);
    // Word times in seconds: some stored files hold milliseconds.
    static QList<TimedWord> normalizedWords(const QList<TimedWord>& words, double duration);

    // `format`: "txt", "md", "csv", "json", "srt" or "vtt". Asks where through the file panels and writes the file.
    void exportTranscription(const TranscriptionItem& item, const QString& format);

Q_SIGNALS:
    void historyChanged();
    // After historyChanged, for every change except the load at creation.
    void historyCommitted();
    void isLoadingHistoryChanged();

private:
    void loadHistory();
    void finishLoad();
    void saveHistory();
    // Publishes the changed list, saves it and announces the change.
    void commit();
    void reindex();

    FilePanels& m_filePanels;
    NoteList m_history;
    // Each id's note by its sequence number in m_history (the first note, when ids repeat).
    QHash<QUuid, quint64> m_sequenceById;
    // Some id names more than one note: a deletion then rebuilds the index.
    bool m_hasRepeatedIds = false;
    quint64 m_historyRevision = 0;
    bool m_isLoadingHistory = false;
    // Declared last: destroyed (and drained) first.
    std::unique_ptr<NotesWriter> m_writer;
};

#pragma once

#include "dictation/TimedWord.h"
#include "dictation/TranscriptionItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class FilePanels;
struct NotesWriter;

// The notes: the history list, its file "history.json" (written from snapshots on a writer queue of its
// own), each note's audio and timing files, and the export. Lives on the main thread; every change is
// made there and published by historyChanged().
class NotesStore : public QObject {
    Q_OBJECT

public:
    // Loads "history.json" from the data folder (or the old preference it replaces) at once.
    explicit NotesStore(FilePanels& filePanels, QObject* parent = nullptr);
    // Writes what is still pending.
    ~NotesStore() override;

    const QList<TranscriptionItem>& history() const { return m_history; }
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
    void setHistory(const QList<TranscriptionItem>& items);
    // Writes "history.json" now (at quit and by tests; saves are otherwise queued).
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

private:
    void loadHistory();
    void saveHistory();

    FilePanels& m_filePanels;
    QList<TranscriptionItem> m_history;
    quint64 m_historyRevision = 0;
    bool m_isLoadingHistory = false;
    // Declared last: destroyed (and drained) first.
    std::unique_ptr<NotesWriter> m_writer;
};

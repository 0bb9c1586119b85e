#include "dictation/NotesStore.h"

#include "common/AppLogger.h"
#include "common/AtomicFile.h"
#include "common/MainThread.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SerialQueue.h"
#include "common/TextUnits.h"
#include "dictation/FilePanels.h"
#include "dictation/NoteExporter.h"
#include "dictation/NoteFiles.h"
#include "dictation/TextFormatter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// What the load hands to the main thread.
struct LoadedHistory {
    NoteList items;
    QHash<QUuid, quint64> sequenceById;
    bool hasRepeatedIds = false;
    // Migrated from the preference, or some text re-formatted: to be saved once.
    bool changed = false;
    bool migrated = false;
    // The file could not be read or decoded (the reason in `error`): it is set aside before the first save.
    bool unreadable = false;
    QString error;
};

// The notes store's private state: "history.json" is read, then written from snapshots, on a serial writer
// queue, so a change costs the main thread only a copy of the list (which shares its notes). Saves that pile up while
// one is written collapse into the newest; the order of saves is kept. A snapshot whose write failed stays pending
// until a write succeeds, and so do the steps waiting for it (removing a deleted note's files, the migration's
// clean-up).
struct NotesWriter {
    std::mutex mutex;
    // Guarded by `mutex`.
    std::optional<NoteList> pending;
    // The load's result, until the main thread takes it; `loadDone` tells a waiting main thread.
    std::optional<LoadedHistory> loaded;
    std::condition_variable loadDone;
    QString pendingPath;
    bool writeScheduled = false;
    // Run on the writer queue once a snapshot has been written (a deleted note's files, the migration's
    // preference removal).
    std::vector<std::function<void()>> afterWrite;
    // A "history.json" that could not be read at load, to be set aside before it is first overwritten.
    bool setAsideUnreadable = false;
    // The last write failed (and was logged); cleared by the next write that succeeds.
    bool failing = false;
    // The "Audio" folder, synced before each write so that the note files a snapshot names are durable first.
    QString audioFolder;

    // Main thread. A failed write keeps its snapshot as pending and is tried again when this fires (and
    // at quit), not only at the next change; the wait doubles from the first retry up to the last.
    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLongestRetryMs = 60000;
    QTimer retryTimer;
    int retryDelayMs = kFirstRetryMs;

    // Declared last: destroyed (and drained) first, while the fields its tasks use still exist.
    SerialQueue writer { QStringLiteral("com.brimvel.history") };
};

namespace {

const QString kLogSource = QStringLiteral("History");

// "Brimvel/history.json" in the data folder (created on the way); empty when there is no data folder.
QString historyStoreURL()
{
    return Paths::dataFile(QStringLiteral("history.json"));
}

QString utcStamp()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf(
        "%04d%02d%02dT%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Moves an unreadable history file out of the way so the next write cannot destroy it.
// `reportFailure` false while the writes are failing anyway: the retries must not flood the log.
bool setAside(const QString& path, bool reportFailure)
{
    if (!QFileInfo::exists(path))
        return true;
    QString aside = path + QStringLiteral(".unreadable-") + utcStamp();
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + utcStamp() + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside) && !copyFileAtomically(path, aside, kOwnerOnly).ok()) {
        if (reportFailure)
            AppLogger::shared().error(kLogSource, QStringLiteral("Не удалось отложить нечитаемый файл истории"), path);
        return false;
    }
    AppLogger::shared().warn(
        kLogSource, QStringLiteral("Нечитаемый файл истории сохранён под другим именем"), QFileInfo(aside).fileName());
    return true;
}

void writePending(NotesWriter* state);

// Queues a write of the pending snapshot unless one is queued already. Any thread.
void scheduleWrite(NotesWriter* state)
{
    std::lock_guard lock(state->mutex);
    if (!state->pending || state->writeScheduled)
        return;
    state->writeScheduled = true;
    state->writer.enqueue([state] { writePending(state); });
}

void writePending(NotesWriter* state)
{
    NoteList snapshot;
    QString path;
    QString audioFolder;
    std::vector<std::function<void()>> after;
    bool needsSetAside;
    bool wasFailing;
    {
        std::lock_guard lock(state->mutex);
        state->writeScheduled = false;
        if (!state->pending)
            return;
        snapshot = std::move(*state->pending);
        state->pending.reset();
        path = state->pendingPath;
        audioFolder = state->audioFolder;
        after.swap(state->afterWrite);
        needsSetAside = state->setAsideUnreadable;
        wasFailing = state->failing;
    }

    WriteResult result;
    if (needsSetAside) {
        if (setAside(path, !wasFailing)) {
            std::lock_guard lock(state->mutex);
            state->setAsideUnreadable = false;
        } else {
            // Keep the unreadable file: the notes stay in memory and the write is tried again.
            result = { WriteStatus::CannotReplace, QStringLiteral("the unreadable history is still in the way") };
        }
    }
    if (result.ok()) {
        // A filed note's files were renamed into place before this snapshot was taken: made durable first,
        // so the history never names a file that a power cut could take back.
        if (!audioFolder.isEmpty())
            syncFolder(audioFolder);
        result = writeFileAtomically(path, historyToJson(snapshot), kOwnerOnly);
    }

    if (!result.ok()) {
        // The list in memory stays as it is, and this snapshot stays pending unless a newer one came. The
        // steps waiting for a write wait for the next one that succeeds.
        bool firstFailure;
        {
            std::lock_guard lock(state->mutex);
            if (!state->pending)
                state->pending = std::move(snapshot);
            after.insert(after.end(), std::make_move_iterator(state->afterWrite.begin()),
                std::make_move_iterator(state->afterWrite.end()));
            state->afterWrite.swap(after);
            firstFailure = !state->failing;
            state->failing = true;
        }
        if (firstFailure)
            AppLogger::shared().error(kLogSource, QStringLiteral("Не удалось сохранить историю"),
                writeStatusName(result.status) + QStringLiteral(": ") + result.error);
        MainThread::post(&state->retryTimer, [state] {
            if (state->retryTimer.isActive())
                return;
            state->retryTimer.start(state->retryDelayMs);
            state->retryDelayMs = std::min(state->retryDelayMs * 2, NotesWriter::kLongestRetryMs);
        });
        return;
    }

    bool recovered;
    {
        std::lock_guard lock(state->mutex);
        recovered = std::exchange(state->failing, false);
    }
    if (recovered) {
        AppLogger::shared().info(kLogSource, QStringLiteral("История снова сохраняется"));
        MainThread::post(&state->retryTimer, [state] {
            state->retryTimer.stop();
            state->retryDelayMs = NotesWriter::kFirstRetryMs;
        });
    }
    for (auto& fn : after)
        fn();
}

// Runs `step` on the writer queue once a snapshot taken after this call has been written. Call it right
// before the change whose save it must wait for.
void afterNextWrite(NotesWriter* state, std::function<void()> step)
{
    std::lock_guard lock(state->mutex);
    state->afterWrite.push_back(std::move(step));
}

// Lets go of a snapshot that is still waiting for the writer. Called before a note operation changes the
// list in place: without it the waiting snapshot would share the list and force a copy of every note.
// The snapshot is taken again by the save that follows the change.
void releasePending(NotesWriter* state, const NoteList& current)
{
    std::optional<NoteList> old;
    {
        std::lock_guard lock(state->mutex);
        old.swap(state->pending);
    }
    // A snapshot of an older list may hold its last reference: let the writer free it.
    if (old && !old->isSharedWith(current))
        state->writer.enqueue([dropped = std::move(*old)] {});
}

} // namespace

NotesStore::NotesStore(FilePanels& filePanels, QObject* parent)
    : QObject(parent)
    , m_filePanels(filePanels)
    , m_writer(std::make_unique<NotesWriter>())
{
    loadHistory();
}

NotesStore::~NotesStore() = default;

void NotesStore::setHistory(const NoteList& items)
{
    waitForLoad();
    releasePending(m_writer.get(), m_history);
    m_history = items;
    reindex();
    commit();
}

void NotesStore::commit()
{
    ++m_historyRevision;
    Q_EMIT historyChanged();
    if (!m_isLoadingHistory) {
        saveHistory();
        Q_EMIT historyCommitted();
    }
}

void NotesStore::saveHistory()
{
    const QString path = historyStoreURL();
    if (path.isEmpty())
        return;
    NotesWriter* state = m_writer.get();
    std::optional<NoteList> superseded;
    {
        std::lock_guard lock(state->mutex);
        // A copy of the list shares its notes: the main thread pays for the copy, the queue for the encoding.
        superseded = std::exchange(state->pending, m_history);
        state->pendingPath = path;
        state->audioFolder = Paths::audioDir();
    }
    scheduleWrite(state);
    // A snapshot that was never written may hold the last reference to a whole list: let the writer free it.
    if (superseded && !superseded->isSharedWith(m_history))
        state->writer.enqueue([dropped = std::move(*superseded)] {});
}

void NotesStore::flushHistory()
{
    waitForLoad();
    // A failed write waiting for its retry is tried once more now: this also runs at quit.
    scheduleWrite(m_writer.get());
    m_writer->writer.drain();
}

namespace {

// The stored notes, read and decoded; a note whose text needs it is re-formatted into paragraphs.
// Runs on the writer queue, so no save can come before it. `legacy`: the old preference's bytes, when
// there is no "history.json" to read.
// True when some history was set aside as unreadable: it still names its notes' files, which no sweep may take.
bool hasSetAsideHistory(const QString& path)
{
    const QFileInfo info(path);
    return !QDir(info.absolutePath())
                .entryList({ info.fileName() + QStringLiteral(".unreadable-*") }, QDir::Files | QDir::Hidden)
                .isEmpty();
}

LoadedHistory readHistory(const QString& path, const QByteArray& legacy, const QDateTime& loadStarted)
{
    LoadedHistory result;
    QList<TranscriptionItem> items;
    // Whether the stored notes are known: only then can a file be told to belong to none of them.
    bool known = false;
    if (!legacy.isEmpty()) {
        if (auto decoded = historyFromJson(legacy)) {
            items = std::move(*decoded);
            result.changed = true;
            result.migrated = true;
            known = true;
        }
    } else {
        QFile file(path);
        std::optional<QList<TranscriptionItem>> decoded;
        if (file.open(QIODevice::ReadOnly)) {
            // Mapped rather than read: a large history is then not copied once more before decoding.
            const qint64 size = file.size();
            uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
            if (mapped) {
                decoded = historyFromJson(
                    QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size), &result.error);
                file.unmap(mapped);
            } else {
                decoded = historyFromJson(file.readAll(), &result.error);
            }
        } else {
            result.error = file.errorString();
        }
        if (decoded) {
            items = std::move(*decoded);
            known = true;
        } else {
            result.unreadable = true;
        }
    }

    // A kill between the write of a history without a deleted note and the removal of its files leaves
    // them behind for good: they go now, before any note can be filed (filing waits for this load).
    if (known && !hasSetAsideHistory(path)) {
        QSet<QUuid> ids;
        ids.reserve(items.size());
        for (const TranscriptionItem& item : std::as_const(items))
            ids.insert(item.id);
        NoteFiles::removeUnreferenced(ids, loadStarted);
    }

    // A long text without a blank line is put into paragraphs; only a text the formatter actually changed is
    // replaced (and saved). Dictation without punctuation never gains a blank line, so it would meet the formatter
    // at every load, all of it while the window paints its first frame: a text the formatter is known to leave
    // as it is (no sentence end, no white space at its ends) is passed over without it.
    // A character is at least one UTF-16 unit: a shorter text cannot reach 121 of them.
    std::vector<qsizetype> candidates;
    const NoteText blankLine(QStringLiteral("\n\n"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NoteText& text = items.at(i).text;
        if (text.size() >= 121 && !text.contains(blankLine) && !TextFormatter::leavesUnchanged(text))
            candidates.push_back(i);
    }
    std::vector<char> reformatted(candidates.size(), 0);
    if (!candidates.empty()) {
        TranscriptionItem* data = items.data();
        auto format = [&](const qsizetype& i) {
            TranscriptionItem& item = data[i];
            const QString text = item.text.toString();
            if (TextUnits::graphemeCount(text, 121) < 121)
                return;
            QString formatted = TextFormatter::formatIntoParagraphs(text);
            if (formatted != text) {
                item.text = std::move(formatted);
                reformatted[size_t(&i - candidates.data())] = 1;
            }
        };
        // Spread over the pool: the formatter is the bulk of a load of long unpunctuated notes.
        if (candidates.size() > 64)
            QtConcurrent::blockingMap(candidates, format);
        else
            std::for_each(candidates.begin(), candidates.end(), format);
    }
    if (std::find(reformatted.begin(), reformatted.end(), 1) != reformatted.end())
        result.changed = true;

    result.items = NoteList(std::move(items));
    // The index, oldest first so that the first note of an id that repeats is the one kept.
    result.sequenceById.reserve(result.items.size());
    for (qsizetype i = result.items.size() - 1; i >= 0; --i) {
        const QUuid& id = result.items.at(i).id;
        if (result.sequenceById.contains(id))
            result.hasRepeatedIds = true;
        result.sequenceById.insert(id, result.items.sequenceAt(i));
    }
    return result;
}

} // namespace

void NotesStore::loadHistory()
{
    NotesWriter* state = m_writer.get();
    state->retryTimer.setSingleShot(true);
    connect(&state->retryTimer, &QTimer::timeout, this, [state] { scheduleWrite(state); });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &NotesStore::flushHistory);

    const QString path = historyStoreURL();
    if (path.isEmpty())
        return;

    QByteArray legacy;
    if (!QFileInfo::exists(path)) {
        legacy = Preferences::shared().get(PreferenceKeys::legacyHistory);
        // Nothing stored: there is nothing to wait for.
        if (legacy.isEmpty())
            return;
    }

    // The notes are read, decoded and re-formatted on the writer queue while the window shows; the first
    // write can only come after it.
    m_isLoadingHistory = true;
    const QDateTime loadStarted = QDateTime::currentDateTime();
    state->writer.enqueue([this, state, path, legacy, loadStarted] {
        LoadedHistory loaded = readHistory(path, legacy, loadStarted);
        {
            std::lock_guard lock(state->mutex);
            state->loaded = std::move(loaded);
        }
        state->loadDone.notify_all();
        MainThread::post(this, [this] { finishLoad(); });
    });
}

void NotesStore::waitForLoad()
{
    if (!m_isLoadingHistory)
        return;
    {
        std::unique_lock lock(m_writer->mutex);
        m_writer->loadDone.wait(lock, [this] { return m_writer->loaded.has_value(); });
    }
    finishLoad();
}

void NotesStore::finishLoad()
{
    std::optional<LoadedHistory> loaded;
    {
        std::lock_guard lock(m_writer->mutex);
        loaded.swap(m_writer->loaded);
    }
    if (!loaded || !m_isLoadingHistory)
        return;
    if (loaded->unreadable) {
        // Starting empty would write an empty list over every note at the first change: the file is set
        // aside first.
        AppLogger::shared().warn(
            kLogSource, QStringLiteral("Файл истории не прочитан, история начата заново"), loaded->error);
        std::lock_guard lock(m_writer->mutex);
        m_writer->setAsideUnreadable = true;
    }
    m_history = std::move(loaded->items);
    m_sequenceById = std::move(loaded->sequenceById);
    m_hasRepeatedIds = loaded->hasRepeatedIds;
    // Published while the load still runs: no save, no dashboard refresh.
    commit();
    if (loaded->changed) {
        if (loaded->migrated) {
            // The old preference goes only once its notes are safely in "history.json".
            std::lock_guard lock(m_writer->mutex);
            m_writer->afterWrite.push_back([] { Preferences::shared().remove(PreferenceKeys::legacyHistory); });
        }
        saveHistory();
    }
    m_isLoadingHistory = false;
    Q_EMIT isLoadingHistoryChanged();
}

void NotesStore::reindex()
{
    m_sequenceById.clear();
    m_hasRepeatedIds = false;
    m_sequenceById.reserve(m_history.size());
    for (qsizetype i = m_history.size() - 1; i >= 0; --i) {
        const QUuid& id = m_history.at(i).id;
        if (m_sequenceById.contains(id))
            m_hasRepeatedIds = true;
        m_sequenceById.insert(id, m_history.sequenceAt(i));
    }
}

qsizetype NotesStore::indexOf(const QUuid& id) const
{
    const auto it = m_sequenceById.constFind(id);
    return it == m_sequenceById.cend() ? -1 : m_history.indexOfSequence(*it);
}

QUuid NotesStore::addNote(const QString& text)
{
    TranscriptionItem item;
    item.id = QUuid::createUuid();
    item.date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    item.text = text;
    item.duration = QStringLiteral("—");
    item.isUnread = false;
    fileNote(item);
    return item.id;
}

void NotesStore::fileNote(const TranscriptionItem& note)
{
    waitForLoad();
    // The files get their own names as the note is filed: until now a kill left only pending files.
    NoteFiles::filePending(note.id);
    releasePending(m_writer.get(), m_history);
    if (m_sequenceById.contains(note.id))
        m_hasRepeatedIds = true;
    // The new note is the first with its id.
    m_sequenceById.insert(note.id, m_history.prepend(note));
    commit();
}

void NotesStore::markAsRead(const QUuid& id)
{
    waitForLoad();
    const qsizetype i = indexOf(id);
    if (i < 0 || m_history.at(i).isUnread != true)
        return;
    TranscriptionItem changed = m_history.at(i);
    changed.isUnread = false;
    releasePending(m_writer.get(), m_history);
    m_history.replace(i, changed);
    commit();
}

void NotesStore::appendTextToNote(const QUuid& id, const QString& text)
{
    waitForLoad();
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    TranscriptionItem changed = m_history.at(i);
    const QString trimmed = changed.text.toString().trimmed();
    changed.text = trimmed.isEmpty() ? text : trimmed + QStringLiteral("\n\n----------------\n\n") + text;
    releasePending(m_writer.get(), m_history);
    m_history.replace(i, changed);
    commit();
}

void NotesStore::replaceNoteText(const QUuid& id, const QString& text)
{
    waitForLoad();
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    TranscriptionItem changed = m_history.at(i);
    changed.text = text;
    releasePending(m_writer.get(), m_history);
    m_history.replace(i, changed);
    commit();
}

void NotesStore::replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText)
{
    waitForLoad();
    const qsizetype i = indexOf(id);
    if (i < 0 || location == -1)
        return;
    QString text = m_history.at(i).text.toString();
    if (location < 0 || length < 0 || location > text.size() || length > text.size() - location)
        return;
    // A range that cuts a surrogate pair would leave half a character behind and corrupt the note.
    if (!TextUnits::isUtf16Boundary(text, location) || !TextUnits::isUtf16Boundary(text, location + length))
        return;
    TranscriptionItem changed = m_history.at(i);
    changed.text = text.replace(location, length, newText);
    releasePending(m_writer.get(), m_history);
    m_history.replace(i, changed);
    commit();
}

void NotesStore::deleteItem(qsizetype index)
{
    waitForLoad();
    if (index < 0 || index >= m_history.size())
        return;
    const QUuid id = m_history.at(index).id;
    const quint64 sequence = m_history.sequenceAt(index);
    releasePending(m_writer.get(), m_history);
    m_history.removeAt(index);
    if (m_hasRepeatedIds)
        reindex(); // another note with the id may now be the first
    else if (m_sequenceById.value(id) == sequence)
        m_sequenceById.remove(id);
    // The files go only once a history without the note is on disk: after a kill or a failed write the
    // note that is still stored keeps its audio.
    afterNextWrite(m_writer.get(), [id] { NoteFiles::remove(id); });
    commit();
}

void NotesStore::clearAllHistory()
{
    waitForLoad();
    QList<QUuid> ids;
    ids.reserve(m_history.size());
    for (const TranscriptionItem& item : m_history)
        ids.append(item.id);
    releasePending(m_writer.get(), m_history);
    m_history.clear();
    m_sequenceById.clear();
    m_hasRepeatedIds = false;
    afterNextWrite(m_writer.get(), [ids] {
        for (const QUuid& id : ids)
            NoteFiles::remove(id);
    });
    commit();
}

// ---- A note's files ----

std::optional<QString> NotesStore::audioFileURL(const QUuid& id) const
{
    return NoteFiles::audioPath(id);
}

std::optional<QString> NotesStore::timingsFileURL(const QUuid& id) const
{
    return NoteFiles::timingsPath(id);
}

void NotesStore::saveAudioForNote(const QUuid& id, const QString& sourcePath)
{
    if (const auto target = audioFileURL(id))
        NoteFiles::writeAudio(sourcePath, *target);
}

void NotesStore::saveTimingsForNote(const QUuid& id, const QList<TimedWord>& words, double duration)
{
    if (const auto target = timingsFileURL(id))
        NoteFiles::writeTimings(*target, words, duration);
}

bool NotesStore::hasAudioFile(const QUuid& id) const
{
    const auto path = audioFileURL(id);
    return path && QFileInfo(*path).isFile();
}

void NotesStore::deleteAudioFile(const QUuid& id)
{
    NoteFiles::remove(id);
}

QList<TimedWord> NotesStore::normalizedWords(const QList<TimedWord>& words, double duration)
{
    if (words.isEmpty())
        return words;
    // Some stored files hold milliseconds; only the last word is looked at.
    if (words.last().end > duration * 100) {
        QList<TimedWord> out = words;
        for (TimedWord& w : out) {
            w.start /= 1000;
            w.end /= 1000;
        }
        return out;
    }
    return words;
}

// ---- Export ----

namespace {

// The note's word timings in seconds, or none when its timing file is missing, unreadable or empty:
// subtitles are then timed from the text.
QList<TimedWord> storedWords(const std::optional<QString>& path)
{
    if (!path)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto payload = timingFilePayloadFromJson(file.readAll());
    if (!payload || payload->words.isEmpty())
        return {};
    return NotesStore::normalizedWords(payload->words, payload->duration);
}

} // namespace

void NotesStore::exportTranscription(const TranscriptionItem& item, const QString& format)
{
    const auto destination = m_filePanels.chooseSavePath(
        QCoreApplication::translate("Brimvel", "Сохранить транскрипцию"), NoteExporter::proposedFileName(item, format));
    if (!destination || destination->isEmpty())
        return;

    const QList<TimedWord> words
        = NoteExporter::usesTimings(format) ? storedWords(timingsFileURL(item.id)) : QList<TimedWord> {};
    const QByteArray bytes = NoteExporter::content(item, format, words, &TextFormatter::formatIntoParagraphs);

    const WriteResult written = writeFileAtomically(*destination, bytes);
    if (written.ok())
        return;
    // The user chose the place and sees no message; the log keeps the reason.
    AppLogger::shared().warn(QStringLiteral("Export"), QStringLiteral("Не удалось сохранить экспорт"),
        *destination + QStringLiteral(": ") + written.error);
}

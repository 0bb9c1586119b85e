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
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// The notes store's private state: "history.json" is written from snapshots on a serial writer queue, so a
// change costs the main thread only a copy of the list. Saves that pile up while one is written collapse
// into the newest; the order of saves is kept. A snapshot whose write failed stays pending until a write
// succeeds, and so do the steps waiting for it (removing a deleted note's files, the migration's clean-up).
struct NotesWriter {
    std::mutex mutex;
    // Guarded by `mutex`.
    std::optional<QList<TranscriptionItem>> pending;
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
    QList<TranscriptionItem> snapshot;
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
void releasePending(NotesWriter* state, const QList<TranscriptionItem>& current)
{
    std::optional<QList<TranscriptionItem>> old;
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

void NotesStore::setHistory(const QList<TranscriptionItem>& items)
{
    // The note operations change the list in place and pass it back in: with no snapshot holding it,
    // nothing is copied.
    if (&items != &m_history)
        m_history = items;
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
    std::optional<QList<TranscriptionItem>> superseded;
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
    // A failed write waiting for its retry is tried once more now: this also runs at quit.
    scheduleWrite(m_writer.get());
    m_writer->writer.drain();
}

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

    QList<TranscriptionItem> items;
    bool changed = false;
    bool migrated = false;
    Preferences& prefs = Preferences::shared();
    if (!QFileInfo::exists(path)) {
        const QByteArray legacy = prefs.get(PreferenceKeys::legacyHistory);
        if (!legacy.isEmpty()) {
            if (auto decoded = historyFromJson(legacy)) {
                items = std::move(*decoded);
                changed = true;
                migrated = true;
            }
        }
    } else {
        QFile file(path);
        QString error;
        std::optional<QList<TranscriptionItem>> decoded;
        if (file.open(QIODevice::ReadOnly)) {
            // Mapped rather than read: a large history is then not copied once more before decoding.
            const qint64 size = file.size();
            uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
            if (mapped) {
                decoded = historyFromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size), &error);
                file.unmap(mapped);
            } else {
                decoded = historyFromJson(file.readAll(), &error);
            }
        } else {
            error = file.errorString();
        }
        if (decoded) {
            items = std::move(*decoded);
        } else {
            // Starting empty would write an empty list over every note at the first change: set the
            // file aside first.
            AppLogger::shared().warn(
                kLogSource, QStringLiteral("Файл истории не прочитан, история начата заново"), error);
            std::lock_guard lock(m_writer->mutex);
            m_writer->setAsideUnreadable = true;
        }
    }

    m_isLoadingHistory = true;
    for (TranscriptionItem& item : items) {
        // A character is at least one UTF-16 unit: a shorter text cannot reach 121 of them.
        if (item.text.size() >= 121 && !item.text.contains(QStringLiteral("\n\n"))
            && TextUnits::graphemeCount(item.text, 121) == 121) {
            item.text = TextFormatter::formatIntoParagraphs(item.text);
            changed = true;
        }
    }
    setHistory(items);
    if (changed) {
        if (migrated) {
            // The old preference goes only once its notes are safely in "history.json".
            std::lock_guard lock(m_writer->mutex);
            m_writer->afterWrite.push_back([] { Preferences::shared().remove(PreferenceKeys::legacyHistory); });
        }
        saveHistory();
    }
    m_isLoadingHistory = false;
}

namespace {

qsizetype indexOf(const QList<TranscriptionItem>& items, const QUuid& id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

QUuid NotesStore::addNote(const QString& text)
{
    TranscriptionItem item;
    item.id = QUuid::createUuid();
    item.date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    item.text = text;
    item.duration = QStringLiteral("—");
    item.isUnread = false;
    releasePending(m_writer.get(), m_history);
    m_history.prepend(item);
    setHistory(m_history);
    return item.id;
}

void NotesStore::fileNote(const TranscriptionItem& note)
{
    // The files get their own names as the note is filed: until now a kill left only pending files.
    NoteFiles::filePending(note.id);
    releasePending(m_writer.get(), m_history);
    m_history.prepend(note);
    setHistory(m_history);
}

void NotesStore::markAsRead(const QUuid& id)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0 || m_history.at(i).isUnread != true)
        return;
    releasePending(m_writer.get(), m_history);
    m_history[i].isUnread = false;
    setHistory(m_history);
}

void NotesStore::appendTextToNote(const QUuid& id, const QString& text)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0)
        return;
    const QString trimmed = m_history.at(i).text.trimmed();
    releasePending(m_writer.get(), m_history);
    m_history[i].text = trimmed.isEmpty() ? text : trimmed + QStringLiteral("\n\n----------------\n\n") + text;
    setHistory(m_history);
}

void NotesStore::replaceNoteText(const QUuid& id, const QString& text)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0)
        return;
    releasePending(m_writer.get(), m_history);
    m_history[i].text = text;
    setHistory(m_history);
}

void NotesStore::replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0 || location == -1)
        return;
    const QString& text = m_history.at(i).text;
    if (location < 0 || length < 0 || location > text.size() || length > text.size() - location)
        return;
    // A range that cuts a surrogate pair would leave half a character behind and corrupt the note.
    if (!TextUnits::isUtf16Boundary(text, location) || !TextUnits::isUtf16Boundary(text, location + length))
        return;
    releasePending(m_writer.get(), m_history);
    m_history[i].text.replace(location, length, newText);
    setHistory(m_history);
}

void NotesStore::deleteItem(qsizetype index)
{
    if (index < 0 || index >= m_history.size())
        return;
    const QUuid id = m_history.at(index).id;
    releasePending(m_writer.get(), m_history);
    m_history.removeAt(index);
    // The files go only once a history without the note is on disk: after a kill or a failed write the
    // note that is still stored keeps its audio.
    afterNextWrite(m_writer.get(), [id] { NoteFiles::remove(id); });
    setHistory(m_history);
}

void NotesStore::clearAllHistory()
{
    QList<QUuid> ids;
    ids.reserve(m_history.size());
    for (const TranscriptionItem& item : m_history)
        ids.append(item.id);
    releasePending(m_writer.get(), m_history);
    m_history.clear();
    afterNextWrite(m_writer.get(), [ids] {
        for (const QUuid& id : ids)
            NoteFiles::remove(id);
    });
    setHistory(m_history);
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

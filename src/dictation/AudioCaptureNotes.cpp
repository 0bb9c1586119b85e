#include "common/AppLogger.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/TextUnits.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesState.h"
#include "dictation/TextFormatter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <utility>

namespace {

const QString kLegacyHistoryKey = QStringLiteral("transcription_history");
const QString kLogSource = QStringLiteral("History");

// "Brimvel/history.json" in the data folder (created on the way); empty when there is no data folder.
QString historyStoreURL()
{
    return Paths::dataFile(QStringLiteral("history.json"));
}

// True when the text has at least `count` user-perceived characters; stops counting there.
bool hasAtLeastGraphemes(const QString& text, qsizetype count)
{
    // A character is at least one UTF-16 unit, so a shorter text cannot reach the count.
    if (text.size() < count)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen >= count)
            return true;
    }
    return false;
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
bool setAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QString aside = path + QStringLiteral(".unreadable-") + utcStamp();
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-") + utcStamp() + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside) && !QFile::copy(path, aside)) {
        AppLogger::shared().error(kLogSource, QStringLiteral("Не удалось отложить нечитаемый файл истории"), path);
        return false;
    }
    AppLogger::shared().warn(
        kLogSource, QStringLiteral("Нечитаемый файл истории сохранён под другим именем"), QFileInfo(aside).fileName());
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void writePending(NotesState* state)
{
    QList<TranscriptionItem> snapshot;
    QString path;
    std::vector<std::function<void()>> after;
    bool needsSetAside;
    {
        std::lock_guard lock(state->mutex);
        state->writeScheduled = false;
        if (!state->pending)
            return;
        snapshot = std::move(*state->pending);
        state->pending.reset();
        path = state->pendingPath;
        after.swap(state->afterWrite);
        needsSetAside = state->setAsideUnreadable;
    }
    if (needsSetAside) {
        if (!setAside(path))
            return; // Keep the unreadable file; the notes stay in memory and the next change tries again.
        std::lock_guard lock(state->mutex);
        state->setAsideUnreadable = false;
    }
    if (!writeAtomically(path, historyToJson(snapshot)))
        return; // The in-memory list stays authoritative; the next change writes it again.
    for (auto& fn : after)
        fn();
}

// Lets go of a snapshot that is still waiting for the writer. Called before a note operation changes the
// list in place: without it the waiting snapshot would share the list and force a copy of every note.
// The snapshot is taken again by the save that follows the change.
void releasePending(NotesState* state, const QList<TranscriptionItem>& current)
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

void AudioCapture::setHistory(const QList<TranscriptionItem>& items)
{
    // The note operations change the list in place and pass it back in: with no snapshot holding it,
    // nothing is copied.
    if (&items != &m_history)
        m_history = items;
    Q_EMIT historyChanged();
    if (!m_isLoadingHistory) {
        saveHistory();
        Q_EMIT historyCommitted();
    }
}

void AudioCapture::saveHistory()
{
    const QString path = historyStoreURL();
    if (path.isEmpty())
        return;
    NotesState* state = m_notes.get();
    std::optional<QList<TranscriptionItem>> superseded;
    {
        std::lock_guard lock(state->mutex);
        // A copy of the list shares its notes: the main thread pays for the copy, the queue for the encoding.
        superseded = std::exchange(state->pending, m_history);
        state->pendingPath = path;
        if (!state->writeScheduled) {
            state->writeScheduled = true;
            state->writer.enqueue([state] { writePending(state); });
        }
    }
    // A snapshot that was never written may hold the last reference to a whole list: let the writer free it.
    if (superseded && !superseded->isSharedWith(m_history))
        state->writer.enqueue([dropped = std::move(*superseded)] {});
}

void AudioCapture::flushHistory()
{
    m_notes->writer.drain();
}

void AudioCapture::loadHistory()
{
    const QString path = historyStoreURL();
    if (path.isEmpty())
        return;

    QList<TranscriptionItem> items;
    bool changed = false;
    bool migrated = false;
    Preferences& prefs = Preferences::shared();
    if (!QFileInfo::exists(path)) {
        const QByteArray legacy = prefs.data(kLegacyHistoryKey);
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
            std::lock_guard lock(m_notes->mutex);
            m_notes->setAsideUnreadable = true;
        }
    }

    m_isLoadingHistory = true;
    for (TranscriptionItem& item : items) {
        if (!item.text.contains(QStringLiteral("\n\n")) && hasAtLeastGraphemes(item.text, 121)) {
            item.text = TextFormatter::formatIntoParagraphs(item.text);
            changed = true;
        }
    }
    setHistory(items);
    if (changed) {
        if (migrated) {
            // The old preference goes only once its notes are safely in "history.json".
            std::lock_guard lock(m_notes->mutex);
            m_notes->afterWrite.push_back([] { Preferences::shared().remove(kLegacyHistoryKey); });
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

QUuid AudioCapture::addNote(const QString& text)
{
    TranscriptionItem item;
    item.id = QUuid::createUuid();
    item.date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    item.text = text;
    item.duration = QStringLiteral("—");
    item.isUnread = false;
    releasePending(m_notes.get(), m_history);
    m_history.prepend(item);
    setHistory(m_history);
    return item.id;
}

void AudioCapture::markAsRead(const QUuid& id)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0 || m_history.at(i).isUnread != true)
        return;
    releasePending(m_notes.get(), m_history);
    m_history[i].isUnread = false;
    setHistory(m_history);
}

void AudioCapture::appendTextToNote(const QUuid& id, const QString& text)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0)
        return;
    const QString trimmed = m_history.at(i).text.trimmed();
    releasePending(m_notes.get(), m_history);
    m_history[i].text = trimmed.isEmpty() ? text : trimmed + QStringLiteral("\n\n----------------\n\n") + text;
    setHistory(m_history);
}

void AudioCapture::replaceNoteText(const QUuid& id, const QString& text)
{
    const qsizetype i = indexOf(m_history, id);
    if (i < 0)
        return;
    releasePending(m_notes.get(), m_history);
    m_history[i].text = text;
    setHistory(m_history);
}

void AudioCapture::replaceRangeInNote(const QUuid& id, qsizetype location, qsizetype length, const QString& newText)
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
    releasePending(m_notes.get(), m_history);
    m_history[i].text.replace(location, length, newText);
    setHistory(m_history);
}

void AudioCapture::deleteItem(qsizetype index)
{
    if (index < 0 || index >= m_history.size())
        return;
    const QUuid id = m_history.at(index).id;
    releasePending(m_notes.get(), m_history);
    m_history.removeAt(index);
    setHistory(m_history);
    deleteAudioFile(id);
}

void AudioCapture::clearAllHistory()
{
    for (const TranscriptionItem& item : m_history)
        deleteAudioFile(item.id);
    releasePending(m_notes.get(), m_history);
    m_history.clear();
    setHistory(m_history);
}

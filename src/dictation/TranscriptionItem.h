#pragma once

#include "dictation/NoteText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One note of the history.
struct TranscriptionItem {
    QUuid id;
    QString date; // "dd.MM.yyyy, HH:mm"
    NoteText text;
    QString duration; // "12 сек", "3 мин" or "—"
    std::optional<double> speedup;
    std::optional<bool> isUnread;

    bool operator==(const TranscriptionItem&) const = default;
};

size_t qHash(const TranscriptionItem& item, size_t seed = 0) noexcept;

// The note's JSON object, members in the order "id", "date", "text", "duration", "speedup", "isUnread";
// the optional ones only when they have a value.
QByteArray toJson(const TranscriptionItem& item);

// The history's list of notes is defined over the note type; the history file's functions take it.
class NoteList;
#include "dictation/NoteList.h" // IWYU pragma: export

// "history.json": a compact array, newest first.
QByteArray historyToJson(const NoteList& items);
// nullopt when the bytes are not an array of valid notes (one bad note makes the whole list unreadable).
std::optional<QList<TranscriptionItem>> historyFromJson(const QByteArray& bytes, QString* error = nullptr);

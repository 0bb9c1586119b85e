#pragma once

#include "dictation/NoteAudio.h"
#include "dictation/NotesStore.h"
#include "dictation/StreamingNotePlayer.h"

#include <QList>
#include <functional>
#include <mutex>

// Where playback finds a note's audio and its players, answering as the test tells it and recording what
// it was asked. Left alone, it answers like the engine's own: the notes store's file (once `store` is
// set), played through the streaming player.
class RecordingNoteAudio : public NoteAudio {
public:
    // Answers.
    const NotesStore* store = nullptr;
    // Where a note's audio is; unset: the store's file.
    std::function<std::optional<QString>(const QUuid& id)> locations;
    // Makes the players (on the main thread and on the pool); unset: the streaming player.
    std::function<std::unique_ptr<NotePlayer>(const QString& path)> players;

    QList<QUuid> locationsAsked;
    QStringList playersAsked() const
    {
        std::lock_guard lock(m_mutex);
        return m_playersAsked;
    }

    std::optional<QString> audioLocation(const QUuid& id) override
    {
        locationsAsked.append(id);
        if (locations)
            return locations(id);
        return store ? store->audioFileURL(id) : std::nullopt;
    }
    std::unique_ptr<NotePlayer> makePlayer(const QString& path) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_playersAsked.append(path);
        }
        return players ? players(path) : StreamingNotePlayer::open(path);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_playersAsked;
};

#pragma once

#include "dictation/NotePlayer.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class NotesStore;

// Where playback finds a note's audio and how it makes a player for it. The engine's (StoredNoteAudio)
// reads the notes store's audio files and streams them to the audio output; tests pass one that records
// what it was asked (tests/support/RecordingNoteAudio.h).
class NoteAudio {
public:
    virtual ~NoteAudio() = default;

    // The note's WAV file, if it has one. Main thread.
    virtual std::optional<QString> audioLocation(const QUuid& id) = 0;
    // A player for a WAV file, or nothing when the file cannot be read. Called on the main thread and on
    // worker threads (preloading); the player belongs to the calling thread.
    virtual std::unique_ptr<NotePlayer> makePlayer(const QString& path) = 0;
};

// The notes store's audio files, played through StreamingNotePlayer.
class StoredNoteAudio : public NoteAudio {
public:
    explicit StoredNoteAudio(const NotesStore& notes)
        : m_notes(notes)
    {
    }
    std::optional<QString> audioLocation(const QUuid& id) override;
    std::unique_ptr<NotePlayer> makePlayer(const QString& path) override;

private:
    const NotesStore& m_notes;
};

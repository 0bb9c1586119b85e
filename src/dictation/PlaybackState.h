#pragma once

#include "dictation/NotePlayer.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QTimer;

// The engine's private state for note playback (player, preloading, playhead timer).
struct PlaybackState {
    PlaybackState();
    ~PlaybackState();
    PlaybackState(const PlaybackState&) = delete;
    PlaybackState& operator=(const PlaybackState&) = delete;

    // How players are made (default: StreamingNotePlayer over the audio output). Tests put a stand-in.
    NotePlayerFactory makePlayer;
    // Where a note's audio lies (default: the engine's audioFileURL). Tests may point elsewhere.
    std::function<std::optional<QString>(const QUuid&)> audioLocation;

    // The engine's single player, preloaded or in use; owned here.
    NotePlayer* audioPlayer = nullptr;
    // The note whose player was last asked to be prepared; cleared once a playback used it.
    std::optional<QUuid> preloadedPlayerId;
    // The note of the player the preload put into audioPlayer (and nothing else since).
    std::optional<QUuid> preloadInstalledFor;
    // The playhead timer.
    QTimer* playbackTimer = nullptr;
    // The plain toggle is playing (no timer watches for the end).
    bool plainPlayback = false;

    // Makes `player` the engine's player; the one it replaces is released.
    void replacePlayer(NotePlayer* player);
};

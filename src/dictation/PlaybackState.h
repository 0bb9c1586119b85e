#pragma once

// The engine's private state for note playback (player, preloading, playhead timer).
struct PlaybackState {
};

#pragma once

// The engine's private state for the chunked transcription (the running tool process).
struct TranscriptionState {
};

#pragma once

// The engine's private state for the running recording (capture, metering, Esc monitors, the remembered target).
struct RecordingState {
};

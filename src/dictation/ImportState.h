#pragma once

// The engine's private state for the import queue and the running converter.
struct ImportState {
};

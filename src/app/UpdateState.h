#pragma once

// The engine's private state for the update check and download.
struct UpdateState {
};

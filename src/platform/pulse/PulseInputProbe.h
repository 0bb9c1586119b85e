#pragma once

// Whether a microphone can be opened: the sound server answers and its default source is a real
// input (not the monitor of an output). Synchronous, with its own short-lived connection; callable
// from any thread.
namespace PulseInputProbe {

bool canOpenInput(int timeoutMs = 1500);

} // namespace PulseInputProbe

#pragma once

// Gives the memory the heap holds free back to the system (glibc keeps what a burst of work freed, in
// every thread's arena, until the program ends). Cheap enough to call after one-time work; a no-op where
// the C library has no such call.
namespace MemoryRelease {

void releaseFreeHeap();

} // namespace MemoryRelease

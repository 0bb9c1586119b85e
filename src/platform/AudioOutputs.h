#pragma once

class QAudioSink;

// The program's audio outputs are closed when it quits, before the application object goes: a stream
// still open then would only be cut off by the sound server, and its last state change would reach Qt's
// audio back end while that is being torn down.
namespace AudioOutputs {

// Main thread. Stops and deletes `sink` when the application quits (at aboutToQuit, or when the
// application object is destroyed where no event loop ran), unless it is gone by then; its owner keeps
// it in a QPointer.
void closeAtQuit(QAudioSink* sink);

// Main thread. Stops and deletes every sink handed to closeAtQuit() that still exists.
void closeAll();

} // namespace AudioOutputs

#pragma once

#include "dictation/CaptureSession.h"
#include "dictation/MicrophoneDevice.h"

#include <functional>
#include <memory>
#include <optional>

// The answer to "may we record from a microphone?". On Linux there is no system prompt: access is granted
// when an input device can be opened, so the engine sees Authorized unless a test says otherwise.
enum class MicrophoneAuthorization { NotDetermined, Restricted, Denied, Authorized };

// What the recorder needs of the sound system: the microphone to use, the access to it and a capture
// session per recording. The desktop's (desktop()) opens a QAudioSource on the device the microphone
// store resolves; tests pass one that answers as told (tests/support/TestRecordingDevices.h).
class RecordingDevices {
public:
    virtual ~RecordingDevices() = default;

    // Main thread.
    virtual MicrophoneAuthorization authorizationStatus() = 0;
    // Asks for access; the answer may arrive on any thread.
    virtual void requestAccess(std::function<void(bool granted)> answer) = 0;
    virtual std::optional<MicrophoneDevice> resolveDevice() = 0;
    virtual std::unique_ptr<CaptureSession> makeSession() = 0;
    // Told on the capture thread when the first converted block of a recording has arrived (the
    // benchmarks time it); the desktop's does nothing.
    virtual void firstBlockArrived() { }

    // The desktop's, for the whole process.
    static RecordingDevices& desktop();
};

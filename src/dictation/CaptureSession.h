#pragma once

#include "dictation/MicrophoneDevice.h"

#include <QAudioFormat>
#include <QString>
#include <functional>

// How a capture start ended.
enum class CaptureStart {
    Started,
    DeviceNotFound, // the sound server no longer lists the device
    DeviceFailed, // the device is listed but would not open
};

// One recording's capture: opens a device and hands each captured block, in the device's own format, to a
// callback on the capture thread. The engine makes one per recording; tests put a fake in its place.
class CaptureSession {
public:
    // Called on the capture thread with a block of whole frames.
    using BufferCallback = std::function<void(const char* data, qint64 bytes, const QAudioFormat& format)>;

    virtual ~CaptureSession() = default;

    // Starts delivering to `onBuffer`. On failure `detail` gets what the sound system said, for the log.
    virtual CaptureStart start(const MicrophoneDevice& device, BufferCallback onBuffer, QString* detail) = 0;
    // Stops the capture and returns once no callback is running or will run.
    virtual void stop() = 0;
    // True when called from inside a callback of this session.
    virtual bool isCaptureThread() const = 0;
};

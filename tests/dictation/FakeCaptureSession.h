#pragma once

#include "dictation/CaptureSession.h"
#include "support/TestRecordingDevices.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// A capture session that the test drives: it can refuse to start, and it hands over the blocks the test
// feeds, on the test's thread.
struct FakeCaptureControl {
    bool failStart = false;
    int starts = 0;
    int stops = 0;
    QString lastDeviceUid;
    CaptureSession::BufferCallback callback;

    void feed(const QByteArray& block, const QAudioFormat& format)
    {
        if (callback)
            callback(block.constData(), block.size(), format);
    }
};

class FakeCaptureSession : public CaptureSession {
public:
    explicit FakeCaptureSession(std::shared_ptr<FakeCaptureControl> control)
        : m_control(std::move(control))
    {
    }
    CaptureStart start(const MicrophoneDevice& device, BufferCallback onBuffer, QString* detail) override
    {
        ++m_control->starts;
        m_control->lastDeviceUid = device.uid;
        if (m_control->failStart) {
            *detail = QStringLiteral("device busy");
            return CaptureStart::DeviceFailed;
        }
        m_control->callback = std::move(onBuffer);
        return CaptureStart::Started;
    }
    void stop() override
    {
        ++m_control->stops;
        m_control->callback = nullptr;
    }
    bool isCaptureThread() const override { return false; }

private:
    std::shared_ptr<FakeCaptureControl> m_control;
};

// Gives the recorder a microphone named "Mic" whose sessions the returned control drives.
inline std::shared_ptr<FakeCaptureControl> useFakeMicrophone(TestRecordingDevices& devices)
{
    auto control = std::make_shared<FakeCaptureControl>();
    devices.sessions = [control] { return std::make_unique<FakeCaptureSession>(control); };
    devices.device = MicrophoneDevice { QStringLiteral("mic"), QStringLiteral("Mic"), {}, {} };
    return control;
}

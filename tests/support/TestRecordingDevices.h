#pragma once

#include "dictation/AudioSourceCaptureSession.h"
#include "dictation/RecordingDevices.h"

#include <QList>
#include <atomic>
#include <functional>
#include <mutex>

// A sound system for the recorder that answers as it is told and records what it was asked. Without a
// session maker it opens the real capture session (PulseAudio) on the device it names.
class TestRecordingDevices : public RecordingDevices {
public:
    // Answers.
    MicrophoneAuthorization status = MicrophoneAuthorization::Authorized;
    std::optional<MicrophoneDevice> device;
    std::function<std::unique_ptr<CaptureSession>()> sessions;
    // Told on the capture thread when a recording's first block arrives (benchmarks time it).
    std::function<void()> onFirstBlock;

    // What it was asked.
    int devicesAsked = 0;
    int sessionsMade = 0;
    std::atomic<int> firstBlocks { 0 };
    // The access requests not yet answered; a test answers them from any thread.
    QList<std::function<void(bool)>> accessRequests;

    MicrophoneAuthorization authorizationStatus() override { return status; }
    void requestAccess(std::function<void(bool)> answer) override { accessRequests.append(std::move(answer)); }
    std::optional<MicrophoneDevice> resolveDevice() override
    {
        ++devicesAsked;
        return device;
    }
    std::unique_ptr<CaptureSession> makeSession() override
    {
        ++sessionsMade;
        return sessions ? sessions() : std::make_unique<AudioSourceCaptureSession>();
    }
    void firstBlockArrived() override
    {
        ++firstBlocks;
        if (onFirstBlock)
            onFirstBlock();
    }
};

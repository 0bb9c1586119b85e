#pragma once

#include "dictation/CaptureSession.h"

#include <QObject>
#include <memory>

class QAudioSource;
class QIODevice;
class QThread;

// Capture through QAudioSource in push mode on a thread of its own. The sound server is asked for 32-bit
// float, 16000 Hz, mono, so it converts; whatever format is granted is passed on as it is.
class AudioSourceCaptureSession : public CaptureSession {
public:
    AudioSourceCaptureSession();
    ~AudioSourceCaptureSession() override;

    CaptureStart start(const MicrophoneDevice& device, BufferCallback onBuffer, QString* detail) override;
    void stop() override;
    bool isCaptureThread() const override;

private:
    std::unique_ptr<QThread> m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
    QAudioSource* m_source = nullptr;
    QIODevice* m_io = nullptr;
    BufferCallback m_onBuffer;
    QAudioFormat m_format;
};

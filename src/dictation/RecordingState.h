#pragma once

#include "dictation/CaptureSession.h"
#include "dictation/MicrophoneDevice.h"
#include "dictation/RecordingMeter.h"
#include "platform/ActiveWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CaptureConverter;
class EscapeKeyMonitor;
class QObject;
class QTimer;
class WavWriter;

// The answer to "may we record from a microphone?". On Linux there is no system prompt: access is granted
// when an input device can be opened, so the engine sees Authorized unless a test says otherwise.
enum class MicrophoneAuthorization { NotDetermined, Restricted, Denied, Authorized };

// The engine's private state for the running recording (capture, metering, Esc monitors, the remembered
// target), and the few collaborators a test may replace.
struct RecordingState {
    RecordingState();
    ~RecordingState();

    // ---- Capture (see the engine's recording area for who touches what, and when) ----
    std::unique_ptr<CaptureSession> captureSession;
    std::unique_ptr<WavWriter> audioOutputFile;
    std::unique_ptr<CaptureConverter> audioConverter;
    std::optional<QString> currentDeviceUID;

    // ---- Metering: added to on the capture thread, read and reset by the 20 Hz tick ----
    QMutex meterLock;
    double meterSquareSum = 0;
    qint64 meterSampleCount = 0;
    QList<float> meterSamples = RecordingMeter::idleBars();
    QTimer* timer = nullptr; // the 20 Hz tick; running only while recording
    std::optional<QElapsedTimer> startTime;

    // ---- Esc: the global monitor (X11) and the filter on our own windows; active only while recording ----
    EscapeKeyMonitor* escMonitor = nullptr;
    QObject* escLocalMonitor = nullptr;
    // Set by the first cancel of a recording, so an Esc seen by both monitors cancels once.
    bool cancelled = false;

    // The application that had the focus when the last recording stopped; the delivery reads it.
    std::optional<ActiveWindow> pasteTarget;

    // Set at the first start, when the engine begins to watch the sound server for removed devices.
    bool watchingDevices = false;

    // ---- Collaborators (the real ones unless a test replaces them) ----
    std::function<std::unique_ptr<CaptureSession>()> makeSession;
    std::function<std::optional<MicrophoneDevice>()> resolveDevice;
    std::function<MicrophoneAuthorization()> authorizationStatus;
    // Asks for access; the answer may arrive on any thread.
    std::function<void(std::function<void(bool granted)>)> requestAccess;
    // The hand-over to the transcription; runs on a worker thread.
    std::function<void(const QString& path, double durationSec)> transcribe;
    std::function<std::optional<ActiveWindow>()> frontmostApplication;
    // Called on the capture thread when the first converted block of a recording arrives (benchmarks).
    std::function<void()> onFirstBuffer;
    bool firstBufferSeen = false;
};

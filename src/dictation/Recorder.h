#pragma once

#include "dictation/RecordingDevices.h"
#include "dictation/RecordingMeter.h"
#include "platform/ActiveWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class CaptureConverter;
class DeliverySystem;
class EngineActivity;
class EngineFeedback;
class EscapeKeyMonitor;
class QAudioFormat;
class QTimer;
class Transcriber;
class WavWriter;
struct EngineFlags;

// The recorder: capture from the microphone into the recording file, the meter's 20 Hz tick, the Esc
// monitors while recording, the removal of the device in use, and the application a finished recording
// is to be delivered to. A stopped recording is handed to the transcriber on a pool of the recorder's own,
// whose jobs call the transcriber: the engine ends the transcription and then these hand-overs before any
// of its parts go. Lives on the main thread; the capture session calls it on its capture thread with each
// block.
class Recorder : public QObject {
    Q_OBJECT
public:
    struct Links {
        EngineFeedback& feedback;
        const EngineFlags& flags;
        EngineActivity& activity;
        RecordingDevices& devices;
        // Asked for the focused application when a recording stops.
        DeliverySystem& desktop;
        Transcriber& transcriber;
        // The recording file (overwritten by every recording).
        QString recordingPath;
    };
    explicit Recorder(Links links, QObject* parent = nullptr);
    // Stops a running capture; drops the hand-overs not yet begun and waits for the one running.
    ~Recorder() override;

    // Starts when idle and `whileHeld` still answers true (push-to-talk: the key may be released while
    // access is asked for). The caller has checked that no file is being processed.
    void start(std::function<bool()> whileHeld = {});
    // Hands the recording over; nothing once it was cancelled (a stop can follow a cancel in the same turn
    // of the event loop, before the published isRecording has turned false).
    void stop();
    void cancel();

    // Waits until the recordings handed over so far have returned from the transcriber; false when that
    // took longer than `msecs`.
    bool waitForHandOvers(int msecs = -1) { return m_handOvers.waitForDone(msecs); }
    // Drops the hand-overs not yet begun and waits for the one running. The transcriber must have been
    // told to shut down, or this waits for a whole transcription.
    void endHandOvers();

    // The application that had the focus when the last recording stopped; the delivery goes there.
    const std::optional<ActiveWindow>& pasteTarget() const { return m_pasteTarget; }
    // The device being recorded from.
    const std::optional<QString>& currentDeviceUID() const { return m_currentDeviceUID; }
    bool isCapturing() const { return bool(m_captureSession); }
    bool isMetering() const;

private:
    void teardownCaptureSession();
    void removeEscMonitor();
    void updateMetering();
    void watchDevices();
    void handleDeviceDisconnected(const QString& uid, const QString& name);
    // One captured block, on the capture thread: converted, metered and appended to the recording file.
    void captureOutput(const char* data, qint64 bytes, const QAudioFormat& format);

    EngineFeedback& m_feedback;
    const EngineFlags& m_flags;
    EngineActivity& m_activity;
    RecordingDevices& m_devices;
    DeliverySystem& m_desktop;
    Transcriber& m_transcriber;
    const QString m_recordingPath;

    // ---- Capture: set up and torn down on the main thread while the capture thread is stopped ----
    std::unique_ptr<CaptureSession> m_captureSession;
    std::unique_ptr<WavWriter> m_audioOutputFile;
    std::unique_ptr<CaptureConverter> m_audioConverter;
    std::optional<QString> m_currentDeviceUID;
    bool m_firstBufferSeen = false;

    // ---- Metering: added to on the capture thread, read and reset by the 20 Hz tick ----
    QMutex m_meterLock;
    double m_meterSquareSum = 0;
    qint64 m_meterSampleCount = 0;
    QList<float> m_meterSamples = RecordingMeter::idleBars();
    QTimer* m_timer = nullptr; // the 20 Hz tick; running only while recording
    std::optional<QElapsedTimer> m_startTime;

    // ---- Esc: the global monitor (X11) and the filter on our own windows; active only while recording ----
    EscapeKeyMonitor* m_escMonitor = nullptr;
    QObject* m_escLocalMonitor = nullptr;
    // Set by the first cancel of a recording, so an Esc seen by both monitors cancels once, and a stop
    // after the cancel hands nothing over.
    bool m_cancelled = false;

    std::optional<ActiveWindow> m_pasteTarget;
    // Set at the first start, when the recorder begins to watch the sound server for removed devices.
    bool m_watchingDevices = false;
    // The hand-overs to the transcriber, one at a time.
    QThreadPool m_handOvers;
};

#include "dictation/Recorder.h"

#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "common/NumberText.h"
#include "dictation/AudioSourceCaptureSession.h"
#include "dictation/CaptureConverter.h"
#include "dictation/EngineFeedback.h"
#include "dictation/EngineState.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/Transcriber.h"
#include "dictation/WavFile.h"
#include "platform/DeliveryRules.h"
#include "platform/DeliverySystem.h"
#include "platform/pulse/PulseSources.h"
#include "platform/x11/EscapeKeyMonitor.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <cmath>
#include <vector>

namespace {

const QString kSource = QStringLiteral("Recording");

// A monotonic clock for the bars' travelling wave.
double mediaClockSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// Esc on our own windows: looked at, never eaten.
class EscapeFilter : public QObject {
public:
    EscapeFilter(std::function<void()> onEscape, QObject* parent)
        : QObject(parent)
        , m_onEscape(std::move(onEscape))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
            && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
            m_onEscape();
        return false;
    }

private:
    std::function<void()> m_onEscape;
};

// The desktop's microphone: a QAudioSource on the device the microphone store resolves. Access is
// granted when the device opens.
class DesktopRecordingDevices : public RecordingDevices {
public:
    MicrophoneAuthorization authorizationStatus() override { return MicrophoneAuthorization::Authorized; }
    void requestAccess(std::function<void(bool)> answer) override { answer(true); }
    std::optional<MicrophoneDevice> resolveDevice() override { return MicrophoneStore::shared().resolveDevice(); }
    std::unique_ptr<CaptureSession> makeSession() override { return std::make_unique<AudioSourceCaptureSession>(); }
};

} // namespace

RecordingDevices& RecordingDevices::desktop()
{
    static DesktopRecordingDevices* devices = new DesktopRecordingDevices;
    return *devices;
}

Recorder::Recorder(Links links, QObject* parent)
    : QObject(parent)
    , m_feedback(links.feedback)
    , m_flags(links.flags)
    , m_activity(links.activity)
    , m_devices(links.devices)
    , m_desktop(links.desktop)
    , m_transcriber(links.transcriber)
    , m_recordingPath(links.recordingPath)
{
    m_handOvers.setMaxThreadCount(1);
    m_handOvers.setThreadPriority(QThread::LowPriority);
}

Recorder::~Recorder()
{
    if (m_captureSession)
        m_captureSession->stop();
    endHandOvers();
}

void Recorder::endHandOvers()
{
    m_handOvers.clear();
    m_handOvers.waitForDone();
}

bool Recorder::isMetering() const
{
    return m_timer && m_timer->isActive();
}

void Recorder::start(std::function<bool()> whileHeld)
{
    if (!whileHeld)
        whileHeld = [] { return true; };
    if (!whileHeld())
        return;
    if (m_activity.isProcessingFile())
        return;
    // Callers start only while idle; a second start would pull the file out from under the running capture.
    if (m_activity.isRecording())
        return;

    const MicrophoneAuthorization auth = m_devices.authorizationStatus();
    if (auth == MicrophoneAuthorization::Restricted || auth == MicrophoneAuthorization::Denied)
        return;
    if (auth == MicrophoneAuthorization::NotDetermined) {
        QPointer<Recorder> self(this);
        m_devices.requestAccess([self, whileHeld](bool granted) {
            if (!granted || !self)
                return;
            MainThread::post(self.data(), [self, whileHeld] {
                // Two answers (two presses while the prompt was open) start one recording.
                if (self && !self->m_activity.isRecording())
                    self->start(whileHeld);
            });
        });
        return;
    }

    const std::optional<MicrophoneDevice> device = m_devices.resolveDevice();
    if (!device) {
        AppLogger::shared().warn(kSource, QStringLiteral("Нет доступного микрофона для записи"));
        m_feedback.showWarning(EngineWarning::NoMicrophone);
        return;
    }

    // The removal of the device is watched on the sound server from before the capture starts.
    if (!m_watchingDevices) {
        m_watchingDevices = true;
        watchDevices();
    }
    PulseSources::shared().isConnected();

    QString failure;
    CaptureStart started = CaptureStart::Started;
    if (QFile::exists(m_recordingPath) && !QFile::remove(m_recordingPath))
        failure = QStringLiteral("cannot delete the previous recording file: ") + m_recordingPath;
    if (failure.isEmpty()) {
        // The session: the file first, so the first buffer has somewhere to go.
        auto file = std::make_unique<WavWriter>();
        if (!file->open(m_recordingPath, CaptureConverter::kTargetRate, 1)) {
            failure = file->errorString();
        } else {
            m_audioOutputFile = std::move(file);
            m_audioConverter.reset();
            m_cancelled = false;
            m_firstBufferSeen = false;
            {
                QMutexLocker lock(&m_meterLock);
                m_meterSquareSum = 0;
                m_meterSampleCount = 0;
            }
            std::unique_ptr<CaptureSession> session = m_devices.makeSession();
            started = session->start(
                *device,
                [this](
                    const char* data, qint64 bytes, const QAudioFormat& format) { captureOutput(data, bytes, format); },
                &failure);
            if (started == CaptureStart::Started) {
                m_captureSession = std::move(session);
                m_currentDeviceUID = device->uid;
            } else if (failure.isEmpty()) {
                failure = QStringLiteral("capture did not start");
            }
        }
    }
    if (!failure.isEmpty()) {
        teardownCaptureSession();
        AppLogger::shared().error(kSource, QStringLiteral("Не удалось запустить захват аудио"), failure);
        // A device the sound server no longer lists is no microphone at all, as far as the user can tell.
        if (started == CaptureStart::DeviceNotFound)
            m_feedback.showWarning(EngineWarning::NoMicrophone);
        else if (started == CaptureStart::DeviceFailed)
            m_feedback.showWarning(EngineWarning::MicrophoneFailed);
        return;
    }

    m_startTime.emplace();
    m_startTime->start();
    if (m_flags.soundEnabled)
        m_feedback.playSound(EngineFeedback::Sound::Start);

    // Esc anywhere cancels: raw key events on X11, and a filter on our own windows for the platforms
    // where the global monitor cannot run.
    QPointer<Recorder> self(this);
    if (!m_escMonitor) {
        m_escMonitor = new EscapeKeyMonitor(this);
        connect(m_escMonitor, &EscapeKeyMonitor::escapePressed, this, [self] {
            if (self)
                self->cancel();
        });
    }
    m_escMonitor->start();
    if (!m_escLocalMonitor) {
        m_escLocalMonitor = new EscapeFilter(
            [self] {
                if (self)
                    self->cancel();
            },
            this);
    }
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(m_escLocalMonitor);

    m_activity.setRecording(true);
    m_feedback.showRecording();

    const QString deviceName = device->name.isEmpty() ? device->uid : device->name;
    EngineFeedback* feedback = &m_feedback;
    MainThread::post(this, [deviceName, feedback] {
        // The hot-key mode word: push-to-talk ("рация") or toggle ("переключатель").
        const QString mode = feedback->isPushToTalk() ? QStringLiteral("рация") : QStringLiteral("переключатель");
        AppLogger::shared().info(kSource, QStringLiteral("Запись началась"),
            QStringLiteral("микрофон: ") + deviceName + QStringLiteral(", режим: ") + mode);
    });

    // Made once and reused: a recording only starts and stops it.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(50);
        connect(m_timer, &QTimer::timeout, this, &Recorder::updateMetering);
    }
    m_timer->start();
}

void Recorder::stop()
{
    // A cancelled recording is final: its file is closed and nothing of it is transcribed.
    if (m_cancelled)
        return;
    m_feedback.hideCapsule();
    removeEscMonitor();
    m_pasteTarget = m_desktop.frontmost();
    if (m_timer)
        m_timer->stop();
    teardownCaptureSession();
    const double duration = m_startTime ? double(m_startTime->nsecsElapsed()) / 1e9 : 0.0;

    QString target = m_pasteTarget ? DeliveryRules::displayName(*m_pasteTarget) : QString();
    if (target.isEmpty())
        target = QStringLiteral("?");
    AppLogger::shared().info(kSource, QStringLiteral("Запись остановлена"),
        QStringLiteral("длительность ") + NumberText::fixed(duration, 1) + QStringLiteral(" с, цель вставки: ")
            + target);

    // At once, not queued: a second press within this turn of the event loop must find the engine busy,
    // or it would start a second transcription of the same file.
    m_activity.setRecording(false);
    m_activity.setProcessingFile(true);

    // The pool is waited for before the transcriber goes (endHandOvers).
    Transcriber* transcriber = &m_transcriber;
    const QString path = m_recordingPath;
    m_handOvers.start([transcriber, path, duration] { transcriber->transcribeRecording(path, duration); });
}

void Recorder::cancel()
{
    removeEscMonitor();
    if (!m_activity.isRecording() || m_cancelled)
        return;
    m_cancelled = true;
    if (m_timer)
        m_timer->stop();
    teardownCaptureSession();
    const double duration = m_startTime ? double(m_startTime->nsecsElapsed()) / 1e9 : 0.0;
    AppLogger::shared().info(kSource, QStringLiteral("Запись отменена"),
        QStringLiteral("длительность ") + NumberText::fixed(duration, 1) + QStringLiteral(" с"));
    if (m_flags.soundEnabled)
        m_feedback.playSound(EngineFeedback::Sound::Cancel);
    QPointer<Recorder> self(this);
    MainThread::post(this, [self] {
        if (!self)
            return;
        self->m_activity.setRecording(false);
        self->m_feedback.hideCapsule();
    });
}

void Recorder::teardownCaptureSession()
{
    // stop() returns once the capture thread has finished any block in progress.
    if (m_captureSession && !m_captureSession->isCaptureThread())
        m_captureSession->stop();
    m_captureSession.reset();
    m_audioConverter.reset();
    if (m_audioOutputFile)
        m_audioOutputFile->close();
    m_audioOutputFile.reset();
    m_currentDeviceUID.reset();
}

void Recorder::removeEscMonitor()
{
    if (m_escMonitor)
        m_escMonitor->stop();
    if (m_escLocalMonitor && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_escLocalMonitor);
}

void Recorder::captureOutput(const char* data, qint64 bytes, const QAudioFormat& format)
{
    if (!data || bytes < 1 || format.bytesPerFrame() <= 0)
        return;
    if (bytes / format.bytesPerFrame() == 0)
        return;
    if (!m_audioOutputFile)
        return;
    if (!m_audioConverter) {
        auto converter = std::make_unique<CaptureConverter>(format);
        if (!converter->isValid())
            return;
        m_audioConverter = std::move(converter);
    }
    thread_local std::vector<float> out;
    if (!m_audioConverter->convert(data, bytes, out) || out.empty())
        return;

    // A double: a long block of quiet samples adds up below a float's resolution.
    double sum = 0;
    for (float s : out)
        sum += double(s) * double(s);
    {
        QMutexLocker lock(&m_meterLock);
        m_meterSquareSum += sum;
        m_meterSampleCount += qint64(out.size());
    }
    if (!m_firstBufferSeen) {
        m_firstBufferSeen = true;
        m_devices.firstBlockArrived();
    }
    if (!m_audioOutputFile->write(out.data(), int64_t(out.size()))) {
        AppLogger::shared().error(
            kSource, QStringLiteral("Ошибка записи аудиофайла"), m_audioOutputFile->errorString());
        // The recording goes on; the stop hands over what was written so far.
        m_audioConverter.reset();
        m_audioOutputFile->close();
        m_audioOutputFile.reset();
    }
}

void Recorder::updateMetering()
{
    if (!m_activity.isRecording())
        return;
    double sum;
    qint64 count;
    {
        QMutexLocker lock(&m_meterLock);
        sum = m_meterSquareSum;
        count = m_meterSampleCount;
        m_meterSquareSum = 0;
        m_meterSampleCount = 0;
    }
    const int elapsed = m_startTime ? int(m_startTime->elapsed() / 1000) : 0;
    const double level = RecordingMeter::level(sum, count);
    m_meterSamples = RecordingMeter::nextBars(m_meterSamples, level, mediaClockSeconds());
    m_feedback.updateRecording(elapsed, m_meterSamples);
}

void Recorder::watchDevices()
{
    // The device in use disappearing: the sound server would quietly move the stream to another source,
    // so the recording is cancelled instead of going on from a microphone nobody chose.
    connect(&PulseSources::shared(), &PulseSources::sourceRemoved, this,
        [this](const PulseSource& source) { handleDeviceDisconnected(source.name, source.description); });
}

void Recorder::handleDeviceDisconnected(const QString& uid, const QString& name)
{
    if (!m_activity.isRecording())
        return;
    if (!m_currentDeviceUID || *m_currentDeviceUID != uid)
        return;
    AppLogger::shared().warn(
        kSource, QStringLiteral("Микрофон отключён во время записи — запись отменена"), name.isEmpty() ? uid : name);
    m_feedback.event(QStringLiteral("mic_disconnected_mid_recording"), { { QStringLiteral("device_uid"), uid } });
    cancel();
    // After the cancel's own hide, which is queued: the warning must be what stays on screen.
    QPointer<Recorder> self(this);
    MainThread::post(this, [self] {
        if (self)
            self->m_feedback.showWarning(EngineWarning::MicrophoneLost);
    });
}

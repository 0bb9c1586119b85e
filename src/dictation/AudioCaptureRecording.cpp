#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "common/NumberText.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "dictation/AudioSourceCaptureSession.h"
#include "dictation/CaptureConverter.h"
#include "dictation/EngineFeedback.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/RecordingState.h"
#include "dictation/WavFile.h"
#include "platform/DeliveryRules.h"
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

} // namespace

RecordingState::RecordingState() = default;
RecordingState::~RecordingState()
{
    if (captureSession)
        captureSession->stop();
}

void AudioCapture::toggleRecording()
{
    if (isProcessingFile()) {
        if (soundEnabled())
            m_feedback->playSound(EngineFeedback::Sound::Cancel);
        return;
    }
    if (isRecording())
        stopRecording();
    else
        startRecording();
}

void AudioCapture::startRecording(std::function<bool()> whileHeld)
{
    RecordingState& r = *m_recording;
    if (!whileHeld)
        whileHeld = [] { return true; };
    if (!whileHeld())
        return;
    if (isProcessingFile())
        return;
    // Callers start only while idle; a second start would pull the file out from under the running capture.
    if (isRecording())
        return;

    const MicrophoneAuthorization auth
        = r.authorizationStatus ? r.authorizationStatus() : MicrophoneAuthorization::Authorized;
    if (auth == MicrophoneAuthorization::Restricted || auth == MicrophoneAuthorization::Denied)
        return;
    if (auth == MicrophoneAuthorization::NotDetermined) {
        if (!r.requestAccess)
            return;
        QPointer<AudioCapture> self(this);
        r.requestAccess([self, whileHeld](bool granted) {
            if (!granted || !self)
                return;
            MainThread::post(self.data(), [self, whileHeld] {
                // Two answers (two presses while the prompt was open) start one recording.
                if (self && !self->isRecording())
                    self->startRecording(whileHeld);
            });
        });
        return;
    }

    const std::optional<MicrophoneDevice> device
        = r.resolveDevice ? r.resolveDevice() : MicrophoneStore::shared().resolveDevice();
    if (!device) {
        AppLogger::shared().warn(kSource, QStringLiteral("Нет доступного микрофона для записи"));
        m_feedback->showWarning(EngineWarning::NoMicrophone);
        return;
    }

    // The removal of the device is watched on the sound server from before the capture starts.
    if (!r.watchingDevices) {
        r.watchingDevices = true;
        setUpRecordingObservers();
    }
    PulseSources::shared().isConnected();

    QString failure;
    CaptureStart started = CaptureStart::Started;
    if (QFile::exists(m_tempAudioURL) && !QFile::remove(m_tempAudioURL))
        failure = QStringLiteral("cannot delete the previous recording file: ") + m_tempAudioURL;
    if (failure.isEmpty()) {
        // The session: the file first, so the first buffer has somewhere to go.
        auto file = std::make_unique<WavWriter>();
        if (!file->open(m_tempAudioURL, CaptureConverter::kTargetRate, 1)) {
            failure = file->errorString();
        } else {
            r.audioOutputFile = std::move(file);
            r.audioConverter.reset();
            r.cancelled = false;
            r.firstBufferSeen = false;
            {
                QMutexLocker lock(&r.meterLock);
                r.meterSquareSum = 0;
                r.meterSampleCount = 0;
            }
            std::unique_ptr<CaptureSession> session
                = r.makeSession ? r.makeSession() : std::make_unique<AudioSourceCaptureSession>();
            RecordingState* state = m_recording.get();
            started = session->start(
                *device,
                [state](const char* data, qint64 bytes, const QAudioFormat& format) {
                    AudioCapture::captureOutput(*state, data, bytes, format);
                },
                &failure);
            if (started == CaptureStart::Started) {
                r.captureSession = std::move(session);
                r.currentDeviceUID = device->uid;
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
            m_feedback->showWarning(EngineWarning::NoMicrophone);
        else if (started == CaptureStart::DeviceFailed)
            m_feedback->showWarning(EngineWarning::MicrophoneFailed);
        return;
    }

    r.startTime.emplace();
    r.startTime->start();
    if (soundEnabled())
        m_feedback->playSound(EngineFeedback::Sound::Start);

    // Esc anywhere cancels: raw key events on X11, and a filter on our own windows for the platforms
    // where the global monitor cannot run.
    QPointer<AudioCapture> self(this);
    if (!r.escMonitor) {
        r.escMonitor = new EscapeKeyMonitor(this);
        connect(r.escMonitor, &EscapeKeyMonitor::escapePressed, this, [self] {
            if (self)
                self->cancelRecording();
        });
    }
    r.escMonitor->start();
    if (!r.escLocalMonitor) {
        r.escLocalMonitor = new EscapeFilter(
            [self] {
                if (self)
                    self->cancelRecording();
            },
            this);
    }
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(r.escLocalMonitor);

    setIsRecording(true);
    m_feedback->showRecording();

    const QString deviceName = device->name.isEmpty() ? device->uid : device->name;
    EngineFeedback* feedback = m_feedback;
    MainThread::post(this, [deviceName, feedback] {
        // The hot-key mode word: push-to-talk ("рация") or toggle ("переключатель").
        const QString mode = feedback->isPushToTalk() ? QStringLiteral("рация") : QStringLiteral("переключатель");
        AppLogger::shared().info(kSource, QStringLiteral("Запись началась"),
            QStringLiteral("микрофон: ") + deviceName + QStringLiteral(", режим: ") + mode);
    });

    // Made once and reused: a recording only starts and stops it.
    if (!r.timer) {
        r.timer = new QTimer(this);
        r.timer->setTimerType(Qt::PreciseTimer);
        r.timer->setInterval(50);
        connect(r.timer, &QTimer::timeout, this, [self] {
            if (self)
                self->updateMetering();
        });
    }
    r.timer->start();
}

void AudioCapture::stopRecording()
{
    RecordingState& r = *m_recording;
    m_feedback->hideCapsule();
    removeEscMonitor();
    r.pasteTarget = r.frontmostApplication ? r.frontmostApplication() : ActiveWindow::current();
    if (r.timer)
        r.timer->stop();
    teardownCaptureSession();
    const double duration = r.startTime ? double(r.startTime->nsecsElapsed()) / 1e9 : 0.0;

    QString target = r.pasteTarget ? DeliveryRules::displayName(*r.pasteTarget) : QString();
    if (target.isEmpty())
        target = QStringLiteral("?");
    AppLogger::shared().info(kSource, QStringLiteral("Запись остановлена"),
        QStringLiteral("длительность ") + NumberText::fixed(duration, 1) + QStringLiteral(" с, цель вставки: ")
            + target);

    // At once, not queued: a second press within this turn of the event loop must find the engine busy,
    // or it would start a second transcription of the same file.
    setIsRecording(false);
    setIsProcessingFile(true);

    QPointer<AudioCapture> self(this);
    const QString path = m_tempAudioURL;
    auto transcribe = r.transcribe;
    QThreadPool::globalInstance()->start(
        [self, path, duration, transcribe] {
            if (transcribe) {
                transcribe(path, duration);
                return;
            }
            if (self)
                self->processLongFileInChunks(path, false, duration);
        },
        QThread::LowPriority);
}

void AudioCapture::cancelRecording()
{
    RecordingState& r = *m_recording;
    removeEscMonitor();
    if (!isRecording() || r.cancelled)
        return;
    r.cancelled = true;
    if (r.timer)
        r.timer->stop();
    teardownCaptureSession();
    const double duration = r.startTime ? double(r.startTime->nsecsElapsed()) / 1e9 : 0.0;
    AppLogger::shared().info(kSource, QStringLiteral("Запись отменена"),
        QStringLiteral("длительность ") + NumberText::fixed(duration, 1) + QStringLiteral(" с"));
    if (soundEnabled())
        m_feedback->playSound(EngineFeedback::Sound::Cancel);
    QPointer<AudioCapture> self(this);
    MainThread::post(this, [self] {
        if (!self)
            return;
        self->setIsRecording(false);
        self->m_feedback->hideCapsule();
    });
}

void AudioCapture::teardownCaptureSession()
{
    RecordingState& r = *m_recording;
    // stop() returns once the capture thread has finished any block in progress.
    if (r.captureSession && !r.captureSession->isCaptureThread())
        r.captureSession->stop();
    r.captureSession.reset();
    r.audioConverter.reset();
    if (r.audioOutputFile)
        r.audioOutputFile->close();
    r.audioOutputFile.reset();
    r.currentDeviceUID.reset();
}

void AudioCapture::removeEscMonitor()
{
    RecordingState& r = *m_recording;
    if (r.escMonitor)
        r.escMonitor->stop();
    if (r.escLocalMonitor && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(r.escLocalMonitor);
}

void AudioCapture::captureOutput(RecordingState& r, const char* data, qint64 bytes, const QAudioFormat& format)
{
    if (!data || bytes < 1 || format.bytesPerFrame() <= 0)
        return;
    if (bytes / format.bytesPerFrame() == 0)
        return;
    if (!r.audioOutputFile)
        return;
    if (!r.audioConverter) {
        auto converter = std::make_unique<CaptureConverter>(format);
        if (!converter->isValid())
            return;
        r.audioConverter = std::move(converter);
    }
    thread_local std::vector<float> out;
    if (!r.audioConverter->convert(data, bytes, out) || out.empty())
        return;

    // A double: a long block of quiet samples adds up below a float's resolution.
    double sum = 0;
    for (float s : out)
        sum += double(s) * double(s);
    {
        QMutexLocker lock(&r.meterLock);
        r.meterSquareSum += sum;
        r.meterSampleCount += qint64(out.size());
    }
    if (!r.firstBufferSeen) {
        r.firstBufferSeen = true;
        if (r.onFirstBuffer)
            r.onFirstBuffer();
    }
    if (!r.audioOutputFile->write(out.data(), int64_t(out.size()))) {
        AppLogger::shared().error(
            kSource, QStringLiteral("Ошибка записи аудиофайла"), r.audioOutputFile->errorString());
        // The recording goes on; the stop hands over what was written so far.
        r.audioConverter.reset();
        r.audioOutputFile->close();
        r.audioOutputFile.reset();
    }
}

void AudioCapture::updateMetering()
{
    if (!isRecording())
        return;
    RecordingState& r = *m_recording;
    double sum;
    qint64 count;
    {
        QMutexLocker lock(&r.meterLock);
        sum = r.meterSquareSum;
        count = r.meterSampleCount;
        r.meterSquareSum = 0;
        r.meterSampleCount = 0;
    }
    const int elapsed = r.startTime ? int(r.startTime->elapsed() / 1000) : 0;
    const double level = RecordingMeter::level(sum, count);
    r.meterSamples = RecordingMeter::nextBars(r.meterSamples, level, mediaClockSeconds());
    m_feedback->updateRecording(elapsed, r.meterSamples);
}

void AudioCapture::setUpRecordingObservers()
{
    // The device in use disappearing: the sound server would quietly move the stream to another source,
    // so the recording is cancelled instead of going on from a microphone nobody chose.
    QPointer<AudioCapture> self(this);
    connect(&PulseSources::shared(), &PulseSources::sourceRemoved, this, [self](const PulseSource& source) {
        if (self)
            self->handleDeviceDisconnected(source.name, source.description);
    });
}

void AudioCapture::handleDeviceDisconnected(const QString& uid, const QString& name)
{
    if (!isRecording())
        return;
    RecordingState& r = *m_recording;
    if (!r.currentDeviceUID || *r.currentDeviceUID != uid)
        return;
    AppLogger::shared().warn(
        kSource, QStringLiteral("Микрофон отключён во время записи — запись отменена"), name.isEmpty() ? uid : name);
    m_feedback->event(QStringLiteral("mic_disconnected_mid_recording"), { { QStringLiteral("device_uid"), uid } });
    cancelRecording();
    // After the cancel's own hide, which is queued: the warning must be what stays on screen.
    QPointer<AudioCapture> self(this);
    MainThread::post(this, [self] {
        if (self)
            self->m_feedback->showWarning(EngineWarning::MicrophoneLost);
    });
}

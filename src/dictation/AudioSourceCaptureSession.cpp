/*
 * Matches the requested microphone by id, settles on a format and runs the audio source on a
 * dedicated thread. A plain worker object living on that thread is the target for blocking calls,
 * so the source and its QIODevice are created, read and deleted there. stop() undoes this in
 * reverse and must come between two starts; the destructor calls it too.
 */
#include "dictation/AudioSourceCaptureSession.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

AudioSourceCaptureSession::AudioSourceCaptureSession() = default;

AudioSourceCaptureSession::~AudioSourceCaptureSession()
{
    stop();
}

bool AudioSourceCaptureSession::isCaptureThread() const
{
    return m_thread && QThread::currentThread() == m_thread.get();
}

CaptureStart AudioSourceCaptureSession::start(const MicrophoneDevice& device, BufferCallback onBuffer, QString* detail)
{
    QAudioDevice chosen;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice& d : inputs) {
        if (QString::fromUtf8(d.id()) == device.uid) {
            chosen = d;
            break;
        }
    }
    if (chosen.isNull()) {
        if (detail)
            *detail = QStringLiteral("capture device not found: ") + device.uid;
        return CaptureStart::DeviceNotFound;
    }

    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Float);
    format.setSampleRate(16000);
    format.setChannelCount(1);
    // A device that cannot deliver the wanted format is opened in its preferred one, so the
    // receiver must go by the format passed with each block.
    if (!chosen.isFormatSupported(format))
        format = chosen.preferredFormat();

    m_onBuffer = std::move(onBuffer);
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("Brimvel capture"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    // The worker is deleted on its own thread as that thread finishes, which is why stop() only
    // clears the pointer.
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::TimeCriticalPriority);

    QString failure;
    // Blocks until the source has started or failed, so the lambda may capture locals by reference
    // and `failure` can be read right after.
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            // bytesForDuration() takes microseconds: 40000 is 40 ms, or 2560 bytes for 16000 Hz
            // mono float (640 frames of 4 bytes).
            m_source = new QAudioSource(chosen, format, m_worker);
            // Small periods keep the first buffer and the level close to the voice.
            m_source->setBufferSize(format.bytesForDuration(40000));
            m_io = m_source->start();
            if (!m_io || m_source->error() != QAudio::NoError) {
                failure = QStringLiteral("QAudioSource error %1").arg(int(m_source->error()));
                delete m_source;
                m_source = nullptr;
                m_io = nullptr;
                return;
            }
            m_format = m_source->format();
            QObject::connect(m_io, &QIODevice::readyRead, m_worker, [this] {
                if (!m_io)
                    return;
                const QByteArray data = m_io->readAll();
                const int bpf = m_format.bytesPerFrame();
                if (data.isEmpty() || bpf <= 0)
                    return;
                // Rounds down to whole frames, as the callback expects: 1030 bytes of 8-byte
                // frames give 128 frames, 1024 bytes.
                const qint64 whole = (data.size() / bpf) * qint64(bpf);
                if (whole > 0 && m_onBuffer)
                    m_onBuffer(data.constData(), whole, m_format);
            });
        },
        Qt::BlockingQueuedConnection);

    if (!failure.isEmpty()) {
        if (detail)
            *detail = failure;
        // The thread is already running at this point, so a failed start has to end it as well.
        stop();
        return CaptureStart::DeviceFailed;
    }
    return CaptureStart::Started;
}

void AudioSourceCaptureSession::stop()
{
    if (!m_thread)
        return;
    if (m_worker && m_thread->isRunning() && !isCaptureThread()) {
        // Runs after any block in progress, so no callback follows the return.
        QMetaObject::invokeMethod(
            m_worker,
            [this] {
                if (m_source) {
                    m_source->stop();
                    delete m_source;
                }
                m_source = nullptr;
                m_io = nullptr;
            },
            Qt::BlockingQueuedConnection);
    }
    // The order matters: destroying a QThread that still runs aborts the program, so its event
    // loop is told to quit and waited for first.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_worker = nullptr;
    m_onBuffer = nullptr;
}

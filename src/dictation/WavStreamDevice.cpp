#include "dictation/WavStreamDevice.h"

WavStreamDevice::WavStreamDevice(QObject* parent)
    : QIODevice(parent)
{
}

bool WavStreamDevice::openFile(const QString& path)
{
    if (!m_reader.open(path) || m_reader.channels() < 1 || m_reader.sampleRate() < 1)
        return false;
    m_frame = 0;
    // Unbuffered: after a reposition the very next read must come from the new place.
    return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool WavStreamDevice::seekFrame(int64_t frame)
{
    frame = std::clamp<int64_t>(frame, 0, m_reader.frames());
    if (!m_reader.seek(frame))
        return false;
    m_frame = frame;
    return true;
}

qint64 WavStreamDevice::bytesAvailable() const
{
    return (m_reader.frames() - m_frame) * m_reader.channels() * qint64(sizeof(float));
}

qint64 WavStreamDevice::readData(char* data, qint64 maxSize)
{
    const qint64 frameBytes = m_reader.channels() * qint64(sizeof(float));
    const int64_t want = std::min<int64_t>(maxSize / frameBytes, m_reader.frames() - m_frame);
    if (want <= 0)
        return 0;
    const int64_t got = m_reader.read(reinterpret_cast<float*>(data), want);
    if (got <= 0) {
        // A read error mid-file ends the audio there rather than playing noise.
        m_frame = m_reader.frames();
        return 0;
    }
    m_frame += got;
    return got * frameBytes;
}

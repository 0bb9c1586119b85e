/*
 * Wraps libsndfile handles for writing float WAV files and for reading audio as float frames. In
 * both classes open() first closes an earlier file, a null m_file means closed, and the destructor
 * closes what is still open.
 */
#include "dictation/WavFile.h"

#include <QFile>

#include <sndfile.h>

WavWriter::~WavWriter()
{
    close();
}

bool WavWriter::open(const QString& path, int sampleRate, int channels)
{
    close();
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    m_file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!m_file) {
        // A failed open leaves no handle to ask, so libsndfile is asked with null for its last
        // open error.
        m_error = QString::fromUtf8(sf_strerror(nullptr));
        return false;
    }
    // A PEAK chunk makes some readers stumble and says nothing we need.
    sf_command(m_file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    m_channels = channels;
    m_frames = 0;
    m_error.clear();
    return true;
}

bool WavWriter::write(const float* samples, int64_t frames)
{
    if (!m_file)
        return false;
    const sf_count_t n = sf_writef_float(m_file, samples, frames);
    // Counts frames, not samples, and includes those of a partly failed write.
    m_frames += n;
    if (n != frames) {
        m_error = QString::fromUtf8(sf_strerror(m_file));
        return false;
    }
    return true;
}

void WavWriter::close()
{
    if (m_file) {
        sf_close(m_file);
        m_file = nullptr;
    }
}

WavReader::~WavReader()
{
    close();
}

bool WavReader::open(const QString& path)
{
    close();
    // Must be zeroed: libsndfile fills it in from the file's header when reading.
    SF_INFO info {};
    m_file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!m_file) {
        m_error = QString::fromUtf8(sf_strerror(nullptr));
        return false;
    }
    m_frames = info.frames;
    m_sampleRate = info.samplerate;
    m_channels = info.channels;
    m_error.clear();
    return true;
}

void WavReader::close()
{
    if (m_file) {
        sf_close(m_file);
        m_file = nullptr;
    }
}

bool WavReader::seek(int64_t frame)
{
    // Succeeds only when the position reached is exactly the one asked for; sf_seek gives -1 on
    // failure.
    return m_file && sf_seek(m_file, frame, SEEK_SET) == frame;
}

int64_t WavReader::read(float* out, int64_t frames)
{
    if (!m_file)
        return -1;
    return sf_readf_float(m_file, out, frames);
}

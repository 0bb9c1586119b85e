#pragma once

#include <QString>

#include <cstdint>

typedef struct sf_private_tag SNDFILE;

// Writes a WAV file of 32-bit float samples (no PEAK chunk) through libsndfile. Not thread-safe; one
// writer belongs to one thread at a time.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const QString& path, int sampleRate = 16000, int channels = 1);
    // Interleaved frames. Returns false on a write error.
    bool write(const float* samples, int64_t frames);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    int64_t framesWritten() const { return m_frames; }
    QString errorString() const { return m_error; }

private:
    SNDFILE* m_file = nullptr;
    int m_channels = 1;
    int64_t m_frames = 0;
    QString m_error;
};

// Reads any WAV (or other libsndfile-readable file) as float frames.
class WavReader {
public:
    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    int64_t frames() const { return m_frames; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    double durationSeconds() const { return m_sampleRate > 0 ? double(m_frames) / m_sampleRate : 0.0; }
    bool seek(int64_t frame);
    // Reads up to `frames` interleaved frames; returns the number read (0 at the end, -1 on error).
    int64_t read(float* out, int64_t frames);
    QString errorString() const { return m_error; }

private:
    SNDFILE* m_file = nullptr;
    int64_t m_frames = 0;
    int m_sampleRate = 0;
    int m_channels = 0;
    QString m_error;
};

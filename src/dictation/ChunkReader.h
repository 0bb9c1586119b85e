#pragma once

#include "dictation/WavFile.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The frames of one chunk, interleaved 32-bit floats.
struct AudioChunk {
    std::vector<float> samples;
    int64_t frames = 0;
};

// The layout chunk files are written in.
struct ChunkFormat {
    int sampleRate = 16000;
    int channels = 1;
};

// Walks a WAV file in chunks of 25 seconds by frame position. Only the chunk being read is in memory;
// the file itself is never loaded whole.
class ChunkReader {
public:
    static constexpr int kChunkSeconds = 25;

    bool open(const QString& path);
    int64_t frames() const { return m_reader.frames(); }
    ChunkFormat format() const { return { m_reader.sampleRate(), m_reader.channels() }; }
    double durationSeconds() const { return m_reader.durationSeconds(); }
    // Frames per chunk: the sample rate × 25.
    int64_t chunkLength() const { return int64_t(m_reader.sampleRate()) * kChunkSeconds; }
    // The file's length over the chunk length, rounded up; at least 1, also for a file without frames.
    int64_t chunkCount() const;
    // Chunk `index`: the smaller of the chunk length and the frames left, holding what could be read.
    // nullopt when its buffer cannot be made.
    std::optional<AudioChunk> read(int64_t index);

    // Writes one buffer as a WAV file (32-bit float) in `targetFormat`, replacing a file already there.
    static bool writeBufferToWav(const AudioChunk& buffer, const ChunkFormat& targetFormat, const QString& outputPath);

private:
    WavReader m_reader;
};

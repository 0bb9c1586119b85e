/*
 * Turns a chunk index into a frame range, seeks there and reads just that range; a separate helper
 * writes a buffer out as its own WAV file.
 */
#include "dictation/ChunkReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <new>

bool ChunkReader::open(const QString& path)
{
    return m_reader.open(path) && m_reader.sampleRate() > 0 && m_reader.channels() > 0;
}

int64_t ChunkReader::chunkCount() const
{
    const int64_t length = chunkLength();
    if (length <= 0)
        return 1;
    // Rounds up: 1000000 frames at 16000 Hz, with chunks of 400000, make 3.
    return std::max<int64_t>(1, (frames() + length - 1) / length);
}

std::optional<AudioChunk> ChunkReader::read(int64_t index)
{
    const int64_t first = index * chunkLength();
    // In that case index 2 starts at 800000 and gets 200000 frames; an index past the end gets 0.
    const int64_t count = std::clamp<int64_t>(frames() - first, 0, chunkLength());
    AudioChunk chunk;
    try {
        chunk.samples.resize(size_t(count) * size_t(m_reader.channels()));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // A failed seek or read leaves the chunk with what was read, as a short or empty chunk.
    if (count > 0 && m_reader.seek(first))
        chunk.frames = std::max<int64_t>(0, m_reader.read(chunk.samples.data(), count));
    chunk.samples.resize(size_t(chunk.frames) * size_t(m_reader.channels()));
    return chunk;
}

bool ChunkReader::writeBufferToWav(const AudioChunk& buffer, const ChunkFormat& targetFormat, const QString& outputPath)
{
    if (QFileInfo::exists(outputPath) && !QFile::remove(outputPath))
        return false;
    WavWriter writer;
    // The samples are written unconverted, so `targetFormat` has to match the buffer's layout.
    if (!writer.open(outputPath, targetFormat.sampleRate, targetFormat.channels))
        return false;
    const bool written = writer.write(buffer.samples.data(), buffer.frames);
    writer.close();
    return written;
}

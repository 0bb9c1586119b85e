#pragma once

#include "dictation/ConversionCancel.h"

#include <QString>
#include <memory>

// Decodes the first audio stream of any media file the media framework (GStreamer) can read into the
// working WAV format: 32-bit float, 16000 Hz, mono. Streams one decoded buffer at a time.
class MediaDecoderConverter {
public:
    explicit MediaDecoderConverter(std::shared_ptr<ConversionCancel> cancel = {});

    // Blocks the calling thread (which needs no event loop of its own) until the decoder has finished.
    // Never throws; every failure, including an input with no audio, returns false.
    bool convertMediaTo16kHzWav(const QString& inputPath, const QString& outputPath) const;

private:
    std::shared_ptr<ConversionCancel> m_cancel;
};

#pragma once

#include "dictation/ConversionCancel.h"

#include <QString>
#include <memory>

// Converts an audio file that libsndfile can read (WAV, AIFF, FLAC, Ogg, MP3, …) into the working WAV
// format (32-bit float, 16000 Hz, mono), 8192 input frames at a time: channels are mixed down and the
// rate is changed with libsamplerate.
class AudioFileConverter {
public:
    static constexpr int blockFrames = 8192;

    explicit AudioFileConverter(std::shared_ptr<ConversionCancel> cancel = {});

    // An input of no frames gives true and an output file with no frames.
    bool convertAudioTo16kHzWav(const QString& inputPath, const QString& outputPath) const;

private:
    std::shared_ptr<ConversionCancel> m_cancel;
};

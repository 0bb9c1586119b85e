#pragma once

#include <QAudioFormat>
#include <vector>

typedef struct SRC_STATE_tag SRC_STATE;

// Turns captured blocks of one input format into 32-bit float, 16000 Hz, mono: samples to float, the
// channels averaged, and the rate changed by libsamplerate when it differs. One per recording.
class CaptureConverter {
public:
    static constexpr int kTargetRate = 16000;

    explicit CaptureConverter(const QAudioFormat& input);
    ~CaptureConverter();
    CaptureConverter(const CaptureConverter&) = delete;
    CaptureConverter& operator=(const CaptureConverter&) = delete;

    bool isValid() const { return m_valid; }
    const QAudioFormat& inputFormat() const { return m_input; }
    // Converts `bytes` of whole input frames; returns false when nothing could be converted.
    bool convert(const char* data, qint64 bytes, std::vector<float>& out);

private:
    QAudioFormat m_input;
    bool m_valid = false;
    SRC_STATE* m_resampler = nullptr;
    std::vector<float> m_mono;
};

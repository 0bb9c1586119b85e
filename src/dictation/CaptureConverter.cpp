/*
 * Each block is averaged to mono floats, then either handed over directly or passed through one
 * resampler that lives as long as the object. That resampler carries its filter state from block
 * to block, so blocks must arrive in recording order.
 */
#include "dictation/CaptureConverter.h"

#include <cstring>
#include <samplerate.h>

CaptureConverter::CaptureConverter(const QAudioFormat& input)
    : m_input(input)
{
    m_valid = input.isValid() && input.channelCount() > 0 && input.sampleRate() > 0
        && input.sampleFormat() != QAudioFormat::Unknown;
    if (m_valid && input.sampleRate() != kTargetRate) {
        int err = 0;
        // One channel is enough because the mixdown comes before the resampling.
        m_resampler = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &err);
        m_valid = m_resampler != nullptr;
    }
}

CaptureConverter::~CaptureConverter()
{
    if (m_resampler)
        src_delete(m_resampler);
}

bool CaptureConverter::convert(const char* data, qint64 bytes, std::vector<float>& out)
{
    out.clear();
    if (!m_valid || !data || bytes < 1)
        return false;
    const int bpf = m_input.bytesPerFrame();
    const int channels = m_input.channelCount();
    const qint64 frames = bpf > 0 ? bytes / bpf : 0;
    if (frames <= 0)
        return false;

    m_mono.resize(size_t(frames));
    const int bps = m_input.bytesPerSample();
    for (qint64 f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += m_input.normalizedSampleValue(data + f * bpf + c * bps);
        m_mono[size_t(f)] = sum / float(channels);
    }

    if (!m_resampler) {
        // Swapping avoids a copy and leaves the caller's old storage for the next block.
        out.swap(m_mono);
        return true;
    }
    const double ratio = double(kTargetRate) / double(m_input.sampleRate());
    // Leaves room beyond the expected count: 640 frames at 32000 Hz give 320 + 1 + 16 = 337.
    out.resize(size_t(double(frames) * ratio + 1) + 16);
    SRC_DATA job {};
    job.data_in = m_mono.data();
    job.input_frames = long(frames);
    job.data_out = out.data();
    job.output_frames = long(out.size());
    job.src_ratio = ratio;
    job.end_of_input = 0;
    if (src_process(m_resampler, &job) != 0) {
        out.clear();
        return false;
    }
    out.resize(size_t(job.output_frames_gen));
    // False can also mean that the resampler has kept the samples for its filter so far.
    return !out.empty();
}

#include "dictation/AudioFileConverter.h"

#include "dictation/WavFile.h"

#include <QFile>
#include <memory>
#include <samplerate.h>
#include <sndfile.h>
#include <vector>

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
struct ResamplerDeleter {
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

} // namespace

AudioFileConverter::AudioFileConverter(std::shared_ptr<ConversionCancel> cancel)
    : m_cancel(std::move(cancel))
{
}

bool AudioFileConverter::convertAudioTo16kHzWav(const QString& inputPath, const QString& outputPath) const
{
    if (ConversionCancel::isCancelled(m_cancel))
        return false;
    SF_INFO info {};
    std::unique_ptr<SNDFILE, SndFileCloser> in(sf_open(QFile::encodeName(inputPath).constData(), SFM_READ, &info));
    if (!in || info.channels < 1 || info.samplerate < 1)
        return false;

    if (QFile::exists(outputPath) && !QFile::remove(outputPath))
        return false;
    WavWriter out;
    if (!out.open(outputPath, 16000, 1))
        return false;

    const double ratio = 16000.0 / info.samplerate;
    const int channels = info.channels;
    int error = 0;
    std::unique_ptr<SRC_STATE, ResamplerDeleter> resampler(src_new(SRC_SINC_FASTEST, 1, &error));
    if (!resampler)
        return false;
    std::vector<float> interleaved(size_t(blockFrames) * channels);
    std::vector<float> mono(blockFrames);
    // At least one frame of room, even for an input rate far above 16 kHz.
    const long outCapacity = std::max<long>(1, long(ratio * blockFrames)) + 64;
    std::vector<float> converted(static_cast<size_t>(outCapacity));

    // Feeds `frames` mono frames (or, with `last`, the resampler's tail) and writes what comes out.
    auto resample = [&](const float* data, long frames, bool last) -> bool {
        SRC_DATA d {};
        d.data_in = data;
        d.input_frames = frames;
        d.src_ratio = ratio;
        d.end_of_input = last ? 1 : 0;
        do {
            d.data_out = converted.data();
            d.output_frames = outCapacity;
            if (src_process(resampler.get(), &d) != 0)
                return false;
            // A failed write is not fatal: the rest of the file still makes a usable note.
            if (d.output_frames_gen > 0)
                out.write(converted.data(), d.output_frames_gen);
            d.data_in += d.input_frames_used;
            d.input_frames -= d.input_frames_used;
        } while (d.input_frames > 0 || (last && d.output_frames_gen > 0));
        return true;
    };

    const sf_count_t total = info.frames;
    sf_count_t position = 0;
    // Some compressed formats report no length; read to the end then.
    const bool lengthKnown = total > 0 && total < SF_COUNT_MAX;
    while (!lengthKnown || position < total) {
        if (ConversionCancel::isCancelled(m_cancel))
            return false;
        const sf_count_t want = lengthKnown ? std::min<sf_count_t>(total - position, blockFrames) : blockFrames;
        const sf_count_t got = sf_readf_float(in.get(), interleaved.data(), want);
        if (got < 0 || sf_error(in.get()) != SF_ERR_NO_ERROR)
            return false;
        if (got == 0)
            break;
        position += got;
        const float* block = interleaved.data();
        if (channels > 1) {
            for (sf_count_t i = 0; i < got; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += interleaved[size_t(i) * channels + c];
                mono[size_t(i)] = sum / channels;
            }
            block = mono.data();
        }
        if (!resample(block, long(got), false))
            return false;
    }
    // The resampler holds back a few frames for its filter: without this the end of the speech is cut.
    if (position > 0 && !resample(nullptr, 0, true))
        return false;
    out.close();
    return true;
}

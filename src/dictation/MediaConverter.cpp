#include "dictation/MediaConverter.h"

#include "dictation/AudioFileConverter.h"
#include "dictation/MediaDecoderConverter.h"

namespace {

thread_local std::shared_ptr<ConversionCancel> t_threadCancel;

} // namespace

MediaConverter::MediaConverter(std::shared_ptr<ConversionCancel> cancel)
    : m_cancel(std::move(cancel))
{
}

bool MediaConverter::convert(const QString& inputPath, const QString& outputPath) const
{
    if (MediaDecoderConverter(m_cancel).convertMediaTo16kHzWav(inputPath, outputPath))
        return true;
    if (ConversionCancel::isCancelled(m_cancel))
        return false;

    FFmpegConverter ffmpeg(m_cancel);
    if (m_ffmpegCandidates)
        ffmpeg.setCandidates(*m_ffmpegCandidates);
    if (m_log)
        ffmpeg.setLogSink(m_log);
    if (ffmpeg.convertWithFFmpeg(inputPath, outputPath))
        return true;
    if (ConversionCancel::isCancelled(m_cancel))
        return false;

    return AudioFileConverter(m_cancel).convertAudioTo16kHzWav(inputPath, outputPath);
}

bool MediaConverter::convertToWorkingWav(const QString& inputPath, const QString& outputPath)
{
    return MediaConverter(t_threadCancel).convert(inputPath, outputPath);
}

MediaConverter::CancelScope::CancelScope(std::shared_ptr<ConversionCancel> cancel)
    : m_previous(std::exchange(t_threadCancel, std::move(cancel)))
{
}

MediaConverter::CancelScope::~CancelScope()
{
    t_threadCancel = std::move(m_previous);
}

/*
 * Tries the converters one after another until one succeeds, and checks the cancel request after
 * each failure, so a cancelled attempt is not reported as an unreadable file. An import reaches
 * this through a per-thread request: CancelScope installs it, and convertToWorkingWav() picks it
 * up on the same thread.
 */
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

Conversion MediaConverter::convert(const QString& inputPath, const QString& outputPath) const
{
    if (MediaDecoderConverter(m_cancel).convertMediaTo16kHzWav(inputPath, outputPath))
        return Conversion::Converted;
    if (ConversionCancel::isCancelled(m_cancel))
        return Conversion::Cancelled;

    FFmpegConverter ffmpeg(m_cancel);
    // A list that was set replaces the default programs even when it is empty; only an unset one
    // leaves them.
    if (m_ffmpegCandidates)
        ffmpeg.setCandidates(*m_ffmpegCandidates);
    if (m_log)
        ffmpeg.setLogSink(m_log);
    if (ffmpeg.convertWithFFmpeg(inputPath, outputPath))
        return Conversion::Converted;
    if (ConversionCancel::isCancelled(m_cancel))
        return Conversion::Cancelled;

    if (AudioFileConverter(m_cancel).convertAudioTo16kHzWav(inputPath, outputPath))
        return Conversion::Converted;
    return ConversionCancel::isCancelled(m_cancel) ? Conversion::Cancelled : Conversion::Failed;
}

Conversion MediaConverter::convertToWorkingWav(const QString& inputPath, const QString& outputPath)
{
    return MediaConverter(t_threadCancel).convert(inputPath, outputPath);
}

MediaConverter::CancelScope::CancelScope(std::shared_ptr<ConversionCancel> cancel)
    : m_previous(std::exchange(t_threadCancel, std::move(cancel)))
{
}

MediaConverter::CancelScope::~CancelScope()
{
    // Putting the previous request back lets scopes nest.
    t_threadCancel = std::move(m_previous);
}

#pragma once

#include "dictation/ConversionCancel.h"
#include "dictation/FFmpegConverter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// How a conversion into the working WAV ended.
enum class Conversion {
    Converted,
    Failed, // no converter could read the file
    Cancelled, // stopped on request before a converter finished
};

// Turns an imported file into the working WAV format (32-bit float, 16000 Hz, mono) by trying the three
// converters in a fixed order: the media framework, then ffmpeg, then libsndfile. Every file goes
// through the whole order, WAV files included.
class MediaConverter {
public:
    explicit MediaConverter(std::shared_ptr<ConversionCancel> cancel = {});

    // Which ffmpeg programs to look for (default: FFmpegConverter::defaultCandidates()) and where its
    // log lines go (default: the application log).
    void setFFmpegCandidates(const QStringList& paths) { m_ffmpegCandidates = paths; }
    void setLogSink(FFmpegConverter::LogSink sink) { m_log = std::move(sink); }

    // Converted as soon as one converter has written `outputPath`.
    Conversion convert(const QString& inputPath, const QString& outputPath) const;

    // The import's entry point, for the chunked transcription of an imported file: the default
    // converters, ended early when the calling thread's cancel request (see CancelScope) is made.
    static Conversion convertToWorkingWav(const QString& inputPath, const QString& outputPath);

    // Ends every running conversion and refuses new ones (at quit): a thread waiting for an import's
    // run to return must call this first, or it waits for the whole conversion.
    static void cancelAll() { ConversionCancel::cancelAll(); }

    // While alive, conversions started by convertToWorkingWav() on this thread obey `cancel`.
    class CancelScope {
    public:
        explicit CancelScope(std::shared_ptr<ConversionCancel> cancel);
        ~CancelScope();
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

    private:
        std::shared_ptr<ConversionCancel> m_previous;
    };

private:
    std::shared_ptr<ConversionCancel> m_cancel;
    std::optional<QStringList> m_ffmpegCandidates;
    FFmpegConverter::LogSink m_log;
};

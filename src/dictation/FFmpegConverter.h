#pragma once

#include "dictation/ConversionCancel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Converts a media file with an external `ffmpeg` program into the working WAV format (32-bit float,
// 16000 Hz, mono). Only the first program found is tried.
class FFmpegConverter {
public:
    // level: "info" or "warn"; the default writes to the application log with source "Import".
    using LogSink = std::function<void(const QString& level, const QString& message, const QString& details)>;

    explicit FFmpegConverter(std::shared_ptr<ConversionCancel> cancel = {});

    // The programs looked for, in order: "ffmpeg" in the resources folder, then the system's.
    static QStringList defaultCandidates();
    void setCandidates(const QStringList& paths) { m_candidates = paths; }
    void setLogSink(LogSink sink) { m_log = std::move(sink); }

    // Blocks until the program exits (or the conversion is cancelled, which ends the program).
    bool convertWithFFmpeg(const QString& inputPath, const QString& outputPath) const;

private:
    std::shared_ptr<ConversionCancel> m_cancel;
    QStringList m_candidates;
    LogSink m_log;
};

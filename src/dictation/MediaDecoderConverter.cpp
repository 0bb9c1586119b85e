#include "dictation/MediaDecoderConverter.h"

#include "dictation/WavFile.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioFormat>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

MediaDecoderConverter::MediaDecoderConverter(std::shared_ptr<ConversionCancel> cancel)
    : m_cancel(std::move(cancel))
{
}

bool MediaDecoderConverter::convertMediaTo16kHzWav(const QString& inputPath, const QString& outputPath) const
{
    if (ConversionCancel::isCancelled(m_cancel))
        return false;
    const QFileInfo input(inputPath);
    if (!input.isFile() || !input.isReadable())
        return false;

    QAudioFormat target;
    target.setSampleFormat(QAudioFormat::Float);
    target.setSampleRate(16000);
    target.setChannelCount(1);

    if (QFile::exists(outputPath) && !QFile::remove(outputPath))
        return false;
    WavWriter writer;
    if (!writer.open(outputPath, 16000, 1))
        return false;

    // The decoder lives on this thread and delivers through this thread's events: a local loop runs
    // them, so the caller can be any worker thread.
    QEventLoop loop;
    QAudioDecoder decoder;
    decoder.setAudioFormat(target);
    // The GStreamer back end wants an absolute file URL.
    decoder.setSource(QUrl::fromLocalFile(input.absoluteFilePath()));

    bool failed = false;
    bool finished = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        while (decoder.bufferAvailable()) {
            const QAudioBuffer buffer = decoder.read();
            if (!buffer.isValid())
                continue;
            const QAudioFormat f = buffer.format();
            if (f.sampleFormat() != QAudioFormat::Float || f.sampleRate() != 16000 || f.channelCount() != 1) {
                // The back end ignored the requested format: we would write garbage.
                failed = true;
                decoder.stop();
                loop.quit();
                return;
            }
            // A failed write is not fatal: the decoder goes on, as a short file is still worth a note.
            writer.write(buffer.constData<float>(), buffer.frameCount());
        }
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
        failed = true;
        loop.quit();
    });
    QTimer cancelWatch;
    QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
        if (ConversionCancel::isCancelled(m_cancel)) {
            failed = true;
            loop.quit();
        }
    });
    cancelWatch.start(50);

    decoder.start();
    if (decoder.error() != QAudioDecoder::NoError)
        failed = true;
    if (!failed && !finished)
        loop.exec();
    decoder.stop();
    writer.close();
    return finished && !failed;
}

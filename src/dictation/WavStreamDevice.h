#pragma once

#include "dictation/WavFile.h"

#include <QIODevice>
#include <vector>

// A sequential read-only device over a WAV file's samples as raw 32-bit floats, read from the file as
// the audio output asks for them. Repositioned by frame; the audio output never seeks it.
class WavStreamDevice : public QIODevice {
    Q_OBJECT
public:
    explicit WavStreamDevice(QObject* parent = nullptr);

    bool openFile(const QString& path);
    int sampleRate() const { return m_reader.sampleRate(); }
    int channels() const { return m_reader.channels(); }
    int64_t frames() const { return m_reader.frames(); }
    int64_t framePosition() const { return m_frame; }
    bool seekFrame(int64_t frame);

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_frame >= m_reader.frames(); }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    WavReader m_reader;
    int64_t m_frame = 0;
};

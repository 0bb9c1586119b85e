#pragma once

#include <QString>

// Real media made on the spot with ffmpeg and sox (3 s of a 440 Hz tone unless named otherwise), in a
// folder that lives as long as the object.
class MediaSamples {
public:
    MediaSamples();
    ~MediaSamples();
    bool isReady() const { return m_ready; }
    QString dir() const { return m_dir; }
    QString path(const QString& name) const { return m_dir + QLatin1Char('/') + name; }

    // Runs a program with arguments; true on exit status 0.
    static bool run(const QString& program, const QStringList& args);
    // Writes a text file.
    bool writeText(const QString& name, const QByteArray& content) const;
    // Makes a WAV of float samples at 16 kHz mono lasting `seconds`, a 440 Hz tone.
    static bool writeToneWav(const QString& path, double seconds, int sampleRate = 16000, int channels = 1);

private:
    QString m_dir;
    bool m_ready = false;
};

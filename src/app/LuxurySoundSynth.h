#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <array>

class QAudioSink;
class QBuffer;

// The six synthesized interface sounds, each computed at its first use (16-bit stereo PCM at 48000 Hz,
// kept as an in-memory WAV) and played through the sound server. Callers check AudioCapture::soundEnabled()
// themselves, then call playExclusive() (which stops every sound and plays the one asked for). Main
// thread.
class LuxurySoundSynth : public QObject {
    Q_OBJECT
public:
    enum class Sound { Start, Success, Cancel, Copy, Delete, Warning };
    static constexpr int kSampleRate = 48000;

    // The synthesizer the application built; tests without one get one of their own.
    static LuxurySoundSynth& shared();
    static void setShared(LuxurySoundSynth* synth);

    explicit LuxurySoundSynth(QObject* parent = nullptr);
    ~LuxurySoundSynth() override;

    void play(Sound sound);
    void stopAll();
    // stopAll() then play(sound).
    void playExclusive(Sound sound);

    // The sound's WAV bytes (44-byte header, then left/right 16-bit frames).
    QByteArray wavData(Sound sound) const;
    static QByteArray createWavHeader(quint32 dataLength, quint32 sampleRate);
    // The PCM of one sound, without header (for the synthesis itself and for tests).
    static QByteArray synthesize(Sound sound);

Q_SIGNALS:
    // Emitted for every play() that was asked for, also when the sound server is missing.
    void played(LuxurySoundSynth::Sound sound);

private:
    mutable std::array<QByteArray, 6> m_wav; // made by wavData() at first use

    // An output per sound, made on its first play and closed at quit.
    std::array<QPointer<QAudioSink>, 6> m_sinks {};
    std::array<QBuffer*, 6> m_buffers {};
};

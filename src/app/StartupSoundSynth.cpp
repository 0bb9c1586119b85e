/*
 * Computes a three-second stereo chime from decaying sines and plays it through one audio sink.
 * synthesize() renders all the PCM up front with the SoundShaping helpers; playStartupChime() then
 * drops any earlier player, asks for the current output device and gives a new sink a buffer to
 * read from. Sink and buffer stay in one process-wide player until the sink goes idle or stops, or
 * the next call replaces them.
 */
#include "app/StartupSoundSynth.h"

#include "app/SoundOutput.h"
#include "app/SoundShaping.h"
#include "platform/AudioOutputs.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>
#include <cstdio>

using namespace SoundShaping;

namespace {

// The chime's player, kept alive while it plays and replaced by the next call.
struct ChimePlayer {
    QPointer<QAudioSink> sink; // closed at quit
    QBuffer* buffer = nullptr;
};
ChimePlayer& player()
{
    // Never deleted, so its destructor does not run during static destruction at exit.
    static ChimePlayer* p = new ChimePlayer;
    return *p;
}

double strike(double tau, double tauQ, double tauO)
{
    // The sine's frequency factor falls from 90 at tau 0 to 26 from 1.4 s on, where ramp() stays
    // at 1.
    const double m = std::sin(kTwoPi * (90 - 64 * std::pow(ramp(tau, 1.4), 0.22)) * tau) * std::exp(-1.95 * tau);
    const double l = 0.55 * std::sin(kTwoPi * 36.71 * tau) * std::exp(-2.8 * tau);
    const double q = 0.25 * std::exp(-4 * tau) * std::sin(kTwoPi * 55 * tauQ);
    const double o = 0.12 * std::exp(-6.5 * tau) * std::sin(kTwoPi * 110 * tauO);
    // The 8 ms fade-in starts the hit from zero, which avoids a click.
    return raised(tau, 0.008) * (m + l + q + o);
}

} // namespace

QByteArray StartupSoundSynth::synthesize()
{
    return render(144000, 48000.0, [](double t) {
        double left = 0, right = 0;
        if (t < 0.65) {
            const double b = ramp(t, 0.6);
            const double f = 45 + 45 * std::pow(b, 2.8);
            // Fades the swell to zero between 0.5 and 0.6 s, so leaving this block at 0.65 s makes
            // no jump.
            const double w = t < 0.5 ? 1.0 : 0.5 * (1 + std::cos(M_PI * ramp(t - 0.5, 0.1)));
            const double rise = raised(t, 0.012) * std::sin(kTwoPi * 65 * t) * std::exp(-120 * t)
                + 0.35 * std::sin(kTwoPi * f * t) * std::pow(b, 3.2) * w;
            left += rise;
            right += rise;
        }
        if (t >= 0.85) {
            const double tau = t - 0.85;
            left += strike(tau, tau, tau);
            // The right channel's offsets shift both partials by 0.22 of a cycle: 55 * 0.004 and
            // 110 * 0.002.
            right += strike(tau, tau + 0.004, tau + 0.002);
        }
        if (t >= 1.92 && t < 2.06) {
            const double tau = t - 1.92;
            const double p = tau / 0.12;
            // min() holds the envelope at zero from 0.12 s on; without it the sine would turn
            // negative for the window's last 0.02 s.
            const double env = 0.35 * std::sin(M_PI * std::min(p, 1.0));
            const double f = 140 - 70 * p;
            left += env * (0.5 * std::sin(kTwoPi * 45 * tau) + std::sin(kTwoPi * f * tau));
            right += env * (0.5 * std::sin(kTwoPi * 45 * tau) + std::sin(kTwoPi * f * (tau + 0.003)));
        }
        if (t >= 2.1 && t < 2.25) {
            const double tau = t - 2.1;
            const double p = tau / 0.13;
            const double env = 0.4 * std::sin(M_PI * std::min(p, 1.0));
            const double f = 125 - 65 * p;
            left += env * (0.6 * std::sin(kTwoPi * 40 * tau) + std::sin(kTwoPi * f * tau));
            right += env * (0.6 * std::sin(kTwoPi * 40 * tau) + std::sin(kTwoPi * f * (tau + 0.004)));
        }
        // An input of 1.0 gives 29000 * 1.1 / 1.22, about 26148; the clamp, reached near 1.33,
        // keeps the 16-bit conversion in range.
        return StereoSample { softClip(left, 1.1, 0.2, 29000), softClip(right, 1.1, 0.2, 29000) };
    });
}

void StartupSoundSynth::playStartupChime()
{
    const QByteArray pcm = synthesize();

    ChimePlayer& p = player();
    // The sink goes before the buffer it reads from. If stop() reports its state at once, the
    // handler below has already emptied p, and both deletes meet null pointers.
    if (p.sink) {
        p.sink->stop();
        delete p.sink.data();
    }
    delete p.buffer;
    p = {};
    const QAudioDevice out = SoundOutput::device();
    if (out.isNull()) {
        std::printf("[Synth Error] %s\n", "no audio output device");
        std::fflush(stdout);
        return;
    }
    // Must match the frames synthesize() renders, or the chime plays at the wrong speed or as
    // noise.
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(48000);
    format.setChannelCount(2);
    p.sink = new QAudioSink(out, format);
    AudioOutputs::closeAtQuit(p.sink);
    p.sink->setVolume(1.0);
    p.buffer = new QBuffer;
    p.buffer->setData(pcm);
    p.buffer->open(QIODevice::ReadOnly);
    // Played out, the sink and its buffers (several MiB with the sound server's stream) go: the chime
    // sounds once per start, and the idle application has no use for them.
    QAudioSink* sink = p.sink;
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        ChimePlayer& current = player();
        if (current.sink != sink || (state != QAudio::IdleState && state != QAudio::StoppedState))
            return;
        QBuffer* buffer = current.buffer;
        current = {};
        // Disconnected before stop(), so that the stop does not enter this handler again;
        // deleteLater() because the sink is still emitting.
        sink->disconnect();
        sink->stop();
        sink->deleteLater();
        delete buffer;
    });
    p.sink->start(p.buffer);
    if (p.sink->error() != QAudio::NoError) {
        std::printf("[Synth Error] audio output error %d\n", int(p.sink->error()));
        std::fflush(stdout);
    }
}

/*
 * Computes six short sounds from formulas and plays each through its own audio output. A sound's
 * PCM comes from a render() callback that maps a time to a left and a right sample; wavData() puts
 * a header before it and caches the result. play() cuts that header off again and feeds the bare
 * samples to the output from a buffer. The arrays for the data, the outputs and the buffers share
 * one index, the Sound value, so a new sound needs a larger size in all three and a case in
 * synthesize().
 */
#include "app/LuxurySoundSynth.h"

#include "app/SoundOutput.h"
#include "app/SoundShaping.h"
#include "common/SharedInstance.h"
#include "platform/AudioOutputs.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QtEndian>

using namespace SoundShaping;

namespace {

// Must equal kSampleRate: the samples are computed at this rate and played at that one, so a
// difference would shift pitch and length.
constexpr double kRate = 48000.0;

void putLe32(char* p, quint32 v)
{
    qToLittleEndian<quint32>(v, p);
}
void putLe16(char* p, quint16 v)
{
    qToLittleEndian<quint16>(v, p);
}

QByteArray startPcm()
{
    // 5760 frames at 48000 Hz last 0.12 s, the same 0.12 that scales the glide, so the two change
    // together. The value f rises from 60 to 135 over that time.
    return render(5760, kRate, [](double t) {
        const double f = 60 + 75 * std::sqrt(t / 0.12);
        const double x
            = ramp(t, 0.004) * std::exp(-22 * t) * (std::sin(kTwoPi * f * t) + 0.15 * std::sin(kTwoPi * 1.5 * f * t));
        const double y = tanhStage(x, 0.85, 23000);
        return StereoSample { y, y };
    });
}

QByteArray successPcm()
{
    return render(8640, kRate, [](double t) {
        const double r = t / 0.18;
        const double f1 = 105 - 67 * std::pow(r, 0.4);
        const double f2 = 55 - 25 * r;
        // A 220 Hz click in the first 2.5 ms only. The closing factor in the next statement stays
        // at 1 until 0.15 s and then falls to 0, being 0.5 at t = 0.165.
        const double c = t < 0.0025 ? 0.35 * std::sin(kTwoPi * 220 * t) : 0.0;
        const double x = std::min((0.18 - t) / 0.03, 1.0) * std::exp(-12.5 * t) * ramp(t, 0.002)
            * (std::sin(kTwoPi * f1 * t) + 0.55 * std::exp(-14 * t) * std::sin(kTwoPi * f2 * t) + c);
        const double y = tanhStage(x, 0.7, 26000);
        return StereoSample { y, y };
    });
}

QByteArray cancelPcm()
{
    return render(5760, kRate, [](double t) {
        const double f = 90 - 50 * t / 0.12;
        const double x = ramp(t, 0.003) * std::exp(-28 * t) * std::sin(kTwoPi * f * t);
        const double y = tanhStage(x, 0.6, 23000);
        return StereoSample { y, y };
    });
}

QByteArray copyPcm()
{
    return render(2784, kRate, [](double t) {
        const double f = 220 - 132 * std::pow(t / 0.058, 0.28);
        const double s = 0.35 * std::sin(kTwoPi * (f / 2) * t);
        const double e = raised(t, 0.003) * std::exp(-48 * t);
        const double left = e * (std::sin(kTwoPi * f * t) + s);
        // The right channel takes its main tone 1.5 ms ahead of the left, while the half-frequency
        // part stays equal in both, which widens the sound.
        const double right = e * (std::sin(kTwoPi * f * (t + 0.0015)) + s);
        return StereoSample { softClip(left, 0.55, 0.1, 27000), softClip(right, 0.55, 0.1, 27000) };
    });
}

QByteArray deletePcm()
{
    return render(6720, kRate, [](double t) {
        const double f = 130 - 88 * std::sqrt(t / 0.14);
        const double x
            = std::min((0.14 - t) / 0.02, 1.0) * std::exp(-18 * t) * ramp(t, 0.004) * std::sin(kTwoPi * f * t);
        const double y = tanhStage(x, 0.65, 23000);
        return StereoSample { y, y };
    });
}

QByteArray warningPcm()
{
    struct Hit {
        double start, decay, glide, F, D, sub, left, right;
    };
    // A hit begins at start seconds; D scales the drop taken off the frequency F, and sub weighs
    // the half-frequency tone. left and right are channel gains: over the three hits the balance
    // moves from left (0.75 to 0.45) to right (0.55 to 0.95).
    static const Hit hits[3] = {
        { 0, 55, 0.04, 125, 60, 0.4, 0.75, 0.45 },
        { 0.045, 55, 0.04, 110, 55, 0.4, 0.85, 0.85 },
        { 0.09, 48, 0.05, 100, 55, 0.5, 0.55, 0.95 },
    };
    return render(10560, kRate, [](double t) {
        double left = 0, right = 0;
        for (const Hit& h : hits) {
            if (t < h.start)
                continue;
            const double tau = t - h.start;
            const double f = h.F - h.D * std::pow(ramp(tau, h.glide), 0.4);
            const double v = raised(tau, 0.002) * std::exp(-h.decay * tau)
                * (std::sin(kTwoPi * f * tau) + h.sub * std::sin(kTwoPi * (f / 2) * tau));
            left += h.left * v;
            right += h.right * v;
        }
        const double fade = std::min((0.22 - t) / 0.02, 1.0);
        return StereoSample { softClip(left * fade, 0.65, 0.15, 27000), softClip(right * fade, 0.65, 0.15, 27000) };
    });
}

} // namespace

LuxurySoundSynth& LuxurySoundSynth::shared()
{
    return SharedInstance<LuxurySoundSynth>::registeredOr([] { return new LuxurySoundSynth; });
}

void LuxurySoundSynth::setShared(LuxurySoundSynth* synth)
{
    SharedInstance<LuxurySoundSynth>::set(synth);
}

LuxurySoundSynth::LuxurySoundSynth(QObject* parent)
    : QObject(parent)
{
}

LuxurySoundSynth::~LuxurySoundSynth()
{
    // Every output is stopped before any goes: deleting a playing output runs the event loop, where
    // another one still talking to the sound server may find its stream gone and abort the process.
    stopAll();
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        // The output goes before the buffer it reads from.
        delete m_sinks[i];
        m_sinks[i] = nullptr;
        delete m_buffers[i];
        m_buffers[i] = nullptr;
    }
}

QByteArray LuxurySoundSynth::createWavHeader(quint32 dataLength, quint32 sampleRate)
{
    QByteArray h(44, '\0');
    char* p = h.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. For the start
    // sound, 5760 frames of 4 bytes are 23040, so 23076 is written.
    putLe32(p + 4, dataLength + 36);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    putLe32(p + 16, 16);
    putLe16(p + 20, 1);
    putLe16(p + 22, 2);
    putLe32(p + 24, sampleRate);
    putLe32(p + 28, sampleRate * 4);
    putLe16(p + 32, 4);
    putLe16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    putLe32(p + 40, dataLength);
    return h;
}

QByteArray LuxurySoundSynth::synthesize(Sound sound)
{
    switch (sound) {
    case Sound::Start:
        return startPcm();
    case Sound::Success:
        return successPcm();
    case Sound::Cancel:
        return cancelPcm();
    case Sound::Copy:
        return copyPcm();
    case Sound::Delete:
        return deletePcm();
    case Sound::Warning:
        return warningPcm();
    }
    return {};
}

QByteArray LuxurySoundSynth::wavData(Sound sound) const
{
    QByteArray& wav = m_wav[size_t(sound)];
    if (wav.isEmpty()) {
        const QByteArray pcm = synthesize(sound);
        wav = createWavHeader(quint32(pcm.size()), kSampleRate) + pcm;
    }
    return wav;
}

void LuxurySoundSynth::play(Sound sound)
{
    Q_EMIT played(sound);
    const size_t i = size_t(sound);
    if (!m_sinks[i]) {
        // The slot stays empty when no device is found, so the next play() looks for one again.
        const QAudioDevice out = SoundOutput::device();
        if (out.isNull())
            return; // no sound server: the sound is simply not heard
        QAudioFormat format;
        format.setSampleFormat(QAudioFormat::Int16);
        format.setSampleRate(kSampleRate);
        format.setChannelCount(2);
        QAudioSink* sink = new QAudioSink(out, format, this);
        m_sinks[i] = sink;
        AudioOutputs::closeAtQuit(sink);
    }
    if (!m_buffers[i]) {
        m_buffers[i] = new QBuffer(this);
        // The output is told the format directly, so it must get samples only; the 44 header bytes
        // would be played as noise.
        m_buffers[i]->setData(wavData(sound).mid(44));
        m_buffers[i]->open(QIODevice::ReadOnly);
    }
    m_sinks[i]->stop();
    // An earlier play leaves the buffer's position where reading stopped, so without the rewind a
    // replay would start there.
    m_buffers[i]->seek(0);
    m_sinks[i]->start(m_buffers[i]);
}

void LuxurySoundSynth::stopAll()
{
    for (const QPointer<QAudioSink>& sink : m_sinks)
        if (sink)
            sink->stop();
}

void LuxurySoundSynth::playExclusive(Sound sound)
{
    stopAll();
    play(sound);
}

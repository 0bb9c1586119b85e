#pragma once

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>

// The shaping helpers shared by the interface sounds and the startup chime.
namespace SoundShaping {

constexpr double kTwoPi = 6.283185307179586;

inline double ramp(double t, double T)
{
    return std::min(t / T, 1.0);
}
inline double raised(double t, double T)
{
    return 0.5 * (1.0 - std::cos(M_PI * ramp(t, T)));
}
inline double tanhStage(double x, double g, double level)
{
    return level * std::tanh(g * x);
}
inline double softClip(double x, double g, double k, double level)
{
    const double v = g * x;
    return std::clamp(level * v / (1.0 + k * std::fabs(v)), -32767.0, 32767.0);
}

// Appends one stereo frame; values are truncated toward zero.
inline void appendFrame(QByteArray& out, double left, double right)
{
    const int16_t l = int16_t(left);
    const int16_t r = int16_t(right);
    const char bytes[4] = { char(l & 0xff), char((l >> 8) & 0xff), char(r & 0xff), char((r >> 8) & 0xff) };
    out.append(bytes, 4);
}

struct StereoSample {
    double left;
    double right;
};

// Renders `frames` stereo frames at `rate`; `sample(t)` gives both channels at time t (seconds).
template <typename Sample> QByteArray render(int frames, double rate, Sample sample)
{
    QByteArray out;
    out.reserve(frames * 4);
    for (int n = 0; n < frames; ++n) {
        const StereoSample v = sample(n / rate);
        appendFrame(out, v.left, v.right);
    }
    return out;
}

} // namespace SoundShaping

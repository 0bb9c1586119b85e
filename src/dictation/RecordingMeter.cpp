/*
 * Turns one tick's sound energy into a level and eases the bars towards a wave of that height.
 */
#include "dictation/RecordingMeter.h"

#include <algorithm>
#include <cmath>

namespace RecordingMeter {

QList<float> idleBars()
{
    return QList<float>(kBarCount, kIdleLevel);
}

double level(double squareSum, qint64 sampleCount)
{
    double rms = 0.00001;
    if (sampleCount >= 1)
        rms = std::max(std::sqrt(squareSum / double(sampleCount)), 0.00001);
    // Maps -40 dB to 0 and -5 dB to 1: an rms of 0.1 is -20 dB, giving 20 / 35 = 0.57.
    const double l = (20.0 * std::log10(rms) + 40.0) / 35.0;
    return l >= 1.0 ? 1.0 : std::max(l, 0.15);
}

QList<float> nextBars(const QList<float>& old, double level, double clockSeconds)
{
    const double t = clockSeconds * 6.8;
    QList<float> out;
    out.reserve(old.size());
    for (qsizetype i = 0; i < old.size(); ++i) {
        const double wave = level * (0.76 + 0.24 * std::sin(t + 0.52 * double(i)));
        const float target = float(wave >= 1.0 ? 0.65 : 0.65 * std::max(wave, 0.15));
        // The target already carries its 0.65 share, so bars resting at 0.15 stay there in
        // silence.
        out.append(0.35f * old[i] + target);
    }
    return out;
}

} // namespace RecordingMeter

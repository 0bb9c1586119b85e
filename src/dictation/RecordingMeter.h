#pragma once

#include <QList>

// The level bars of the recording capsule, computed on the main thread 20 times a second from the sum of
// squared samples captured since the previous tick.
namespace RecordingMeter {

constexpr int kBarCount = 18;
constexpr float kIdleLevel = 0.15f;

QList<float> idleBars();
// The level of one tick, 0.15 … 1; a tick without samples reads as silence.
double level(double squareSum, qint64 sampleCount);
// The bars after one tick: a travelling wave scaled by `level`, 65 % of the way from the old bars.
// `clockSeconds` is a monotonic clock.
QList<float> nextBars(const QList<float>& old, double level, double clockSeconds);

} // namespace RecordingMeter

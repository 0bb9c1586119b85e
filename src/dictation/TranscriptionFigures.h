#pragma once

#include <QString>

// The figures a finished transcription shows and reports.
namespace TranscriptionFigures {

// "%.0f сек" with the rounded seconds below a minute, else "%.0f мин" with the minutes (C rounding:
// 150 s is "2 мин"); both formats come from the string tables.
QString durationText(double seconds);
// Audio seconds per second of work, at least 1; a run shorter than 0.1 s counts as 0.1 s.
double speedFactor(double audioSeconds, double elapsedSeconds);

} // namespace TranscriptionFigures

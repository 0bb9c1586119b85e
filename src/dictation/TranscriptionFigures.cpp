/*
 * Formats a duration for display and computes how much faster than real time a run was.
 */
#include "dictation/TranscriptionFigures.h"

#include "common/NumberText.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace TranscriptionFigures {

QString durationText(double seconds)
{
    const QString placeholder = QStringLiteral("%.0f");
    if (seconds >= 60) {
        return QCoreApplication::translate("Brimvel", "%.0f мин")
            .replace(placeholder, NumberText::fixed(seconds / 60.0, 0));
    }
    // Rounding first sends halves away from zero: 2.5 s shows 3.
    return QCoreApplication::translate("Brimvel", "%.0f сек")
        .replace(placeholder, NumberText::fixed(std::round(seconds), 0));
}

double speedFactor(double audioSeconds, double elapsedSeconds)
{
    // 30 s of audio done in 0.05 s gives 30 / 0.1 = 300.
    return std::max(audioSeconds / std::max(elapsedSeconds, 0.1), 1.0);
}

} // namespace TranscriptionFigures

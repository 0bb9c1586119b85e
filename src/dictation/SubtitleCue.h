#pragma once

#include <QString>

// One subtitle of an exported note: a text shown from `start` to `end` seconds.
struct SubtitleCue {
    double start = 0;
    double end = 0;
    QString text;

    bool operator==(const SubtitleCue&) const = default;
};

#pragma once

#include <QString>
#include <QVariant>

// One segment of a UISegmented: its label and the value it stands for.
struct UISegment {
    QString text;
    QVariant value;
};

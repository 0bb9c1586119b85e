#pragma once

#include <QWidget>

class LiquidWaveform;
class QLabel;

// The capsule while a file is transcribed: the percentage done beside the moving waves.
class ProcessingOverlayContent : public QWidget {
    Q_OBJECT
public:
    ProcessingOverlayContent(bool reduceMotion, QWidget* parent = nullptr);

    void setProgress(double progress);
    // The whole percent (fractions dropped) and a percent sign: 0.999 gives "99%".
    static QString percentText(double progress);
    QString shownText() const;

private:
    QLabel* m_percent;
    LiquidWaveform* m_waves;
};

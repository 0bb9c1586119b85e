#pragma once

#include <QWidget>

class OverlayPanelState;
class QLabel;
class WaveformBars;

// The capsule while recording: the elapsed time and the live level bars.
class RecordingOverlayContent : public QWidget {
    Q_OBJECT
public:
    explicit RecordingOverlayContent(OverlayPanelState* state, QWidget* parent = nullptr);

    // "%02d:%02d" of whole minutes and seconds; minutes grow to three digits from 100 on.
    static QString timeText(int elapsedSeconds);

private:
    void sync();

    OverlayPanelState* m_state;
    QLabel* m_time;
    WaveformBars* m_bars;
};

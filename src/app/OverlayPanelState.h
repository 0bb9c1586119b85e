#pragma once

#include "app/OverlayPhase.h"

#include <QList>
#include <QObject>

// What the capsule's views draw: the phase, the recording's elapsed seconds and its level bars. Main
// thread. An assignment of an equal value notifies nobody.
class OverlayPanelState : public QObject {
    Q_OBJECT
public:
    explicit OverlayPanelState(QObject* parent = nullptr);

    const OverlayPhase& phase() const { return m_phase; }
    void setPhase(const OverlayPhase& phase);
    int elapsedSeconds() const { return m_elapsedSeconds; }
    void setElapsedSeconds(int seconds);
    const QList<float>& samples() const { return m_samples; }
    void setSamples(const QList<float>& samples);

    // Only in the recording phase: a late level update never brings the recording view back.
    void updateRecording(int elapsedSeconds, const QList<float>& samples);

Q_SIGNALS:
    void phaseChanged();
    void elapsedSecondsChanged();
    void samplesChanged();

private:
    OverlayPhase m_phase;
    int m_elapsedSeconds = 0;
    QList<float> m_samples;
};

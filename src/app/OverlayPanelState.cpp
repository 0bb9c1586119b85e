/*
 * Holds the values the capsule draws and signals their changes. Each setter stores the new value
 * before it emits, so a slot that reads back gets the new one.
 */
#include "app/OverlayPanelState.h"

#include "dictation/RecordingMeter.h"

OverlayPanelState::OverlayPanelState(QObject* parent)
    : QObject(parent)
    , m_samples(RecordingMeter::idleBars())
{
}

void OverlayPanelState::setPhase(const OverlayPhase& phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void OverlayPanelState::setElapsedSeconds(int seconds)
{
    if (m_elapsedSeconds == seconds)
        return;
    m_elapsedSeconds = seconds;
    Q_EMIT elapsedSecondsChanged();
}

void OverlayPanelState::setSamples(const QList<float>& samples)
{
    if (m_samples == samples)
        return;
    m_samples = samples;
    Q_EMIT samplesChanged();
}

void OverlayPanelState::updateRecording(int elapsedSeconds, const QList<float>& samples)
{
    if (m_phase.kind != OverlayPhase::Kind::Recording)
        return;
    // Two separate signals: a slot directly connected to the first still reads the old samples.
    setElapsedSeconds(elapsedSeconds);
    setSamples(samples);
}

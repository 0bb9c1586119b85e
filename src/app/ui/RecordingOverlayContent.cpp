/*
 * Shows the elapsed time beside level bars, both read from the shared OverlayPanelState. A change
 * of either the seconds or the samples runs sync(), which refreshes both, so neither signal needs
 * to carry its value here.
 */
#include "app/ui/RecordingOverlayContent.h"

#include "app/OverlayPanelState.h"
#include "app/ui/WaveformBars.h"

#include <QHBoxLayout>
#include <QLabel>

RecordingOverlayContent::RecordingOverlayContent(OverlayPanelState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_time(new QLabel(this))
    , m_bars(new WaveformBars(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QFont font = m_time->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_time->setFont(font);
    m_time->setTextFormat(Qt::PlainText);
    QPalette pal = m_time->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_time->setPalette(pal);
    m_bars->setFixedHeight(16);
    m_bars->setTint(Qt::white);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the bars all the width the label leaves, so they narrow when the time
    // text grows.
    row->addWidget(m_bars, 1, Qt::AlignVCenter);
    connect(state, &OverlayPanelState::elapsedSecondsChanged, this, &RecordingOverlayContent::sync);
    connect(state, &OverlayPanelState::samplesChanged, this, &RecordingOverlayContent::sync);
    // Fills the label and bars at once; the signals only report later changes.
    sync();
}

QString RecordingOverlayContent::timeText(int elapsedSeconds)
{
    // A negative count shows as "00:00"; 75 seconds give "01:15".
    const int s = std::max(elapsedSeconds, 0);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void RecordingOverlayContent::sync()
{
    m_time->setText(timeText(m_state->elapsedSeconds()));
    m_bars->setSamples(m_state->samples());
}

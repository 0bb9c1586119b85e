#pragma once

#include <QRect>
#include <QWidget>

class OverlayPanelState;
class ProcessingOverlayContent;
class RecordingOverlayContent;
class SuccessCheckView;
class WarningOverlayContent;

// The capsule itself: a dark rounded pill whose content follows the phase. It fills the panel's 240 × 40
// and draws the pill at the bottom: 158 × 32 while recording, the full size otherwise.
class FloatingWidgetView : public QWidget {
    Q_OBJECT
public:
    FloatingWidgetView(OverlayPanelState* state, bool reduceMotion = false, QWidget* parent = nullptr);

    // The pill's rectangle inside the view for the current phase.
    QRect capsuleRect() const;
    RecordingOverlayContent* recordingContent() const { return m_recording; }
    ProcessingOverlayContent* processingContent() const { return m_processing; }
    WarningOverlayContent* warningContent() const { return m_warning; }
    SuccessCheckView* successContent() const { return m_success; }

Q_SIGNALS:
    void capsuleRectChanged();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applyPhase();

    OverlayPanelState* m_state;
    RecordingOverlayContent* m_recording;
    ProcessingOverlayContent* m_processing;
    WarningOverlayContent* m_warning;
    SuccessCheckView* m_success;
    int m_lastKind = -1;
};

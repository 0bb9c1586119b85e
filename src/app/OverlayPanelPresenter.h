#pragma once

#include <QList>
#include <QString>

class OverlayPanelManager;

// Entry points of the recording capsule; callable from any thread (the effect runs on the main thread).
// Each acts on the given capsule, or on the shared one.
namespace OverlayPanelPresenter {

void showRecording(OverlayPanelManager& capsule);
void updateRecording(OverlayPanelManager& capsule, int elapsedSeconds, const QList<float>& samples);
void showProcessing(OverlayPanelManager& capsule, double progress);
void showWarning(OverlayPanelManager& capsule, const QString& message);
void showSuccess(OverlayPanelManager& capsule);
void scheduleHide(OverlayPanelManager& capsule, double afterSeconds);
void hide(OverlayPanelManager& capsule);

void showRecording();
void updateRecording(int elapsedSeconds, const QList<float>& samples);
void showProcessing(double progress);
void showWarning(const QString& message);
void showSuccess();
void scheduleHide(double afterSeconds);
void hide();

} // namespace OverlayPanelPresenter

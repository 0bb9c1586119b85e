#pragma once

#include <QList>
#include <QString>

// Entry points of the recording capsule; callable from any thread (the effect runs on the main thread).
namespace OverlayPanelPresenter {

void showRecording();
void updateRecording(int elapsedSeconds, const QList<float>& samples);
void showProcessing(double progress);
void showWarning(const QString& message);
void showSuccess();
void scheduleHide(double afterSeconds);
void hide();

} // namespace OverlayPanelPresenter

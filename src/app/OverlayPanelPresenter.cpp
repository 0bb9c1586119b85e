#include "app/OverlayPanelPresenter.h"

namespace OverlayPanelPresenter {

void showRecording() { }
void updateRecording(int, const QList<float>&) { }
void showProcessing(double) { }
void showWarning(const QString&) { }
void showSuccess() { }
void scheduleHide(double) { }
void hide() { }

} // namespace OverlayPanelPresenter

#include "app/OverlayPanelPresenter.h"

#include "app/OverlayPanelManager.h"
#include "common/MainThread.h"
#include "dictation/RecordingMeter.h"

#include <cmath>

namespace OverlayPanelPresenter {

namespace {

    // On the main thread the effect happens before the call returns, in call order; elsewhere it is queued.
    template <typename Fn> void perform(Fn&& fn)
    {
        OverlayPanelManager& m = OverlayPanelManager::shared();
        MainThread::run(&m, [&m, fn = std::forward<Fn>(fn)] { fn(m); });
    }

} // namespace

void showRecording()
{
    perform([](OverlayPanelManager& m) {
        m.state().setPhase(OverlayPhase::recording());
        m.state().setElapsedSeconds(0);
        m.state().setSamples(RecordingMeter::idleBars());
        m.present();
    });
}

void updateRecording(int elapsedSeconds, const QList<float>& samples)
{
    perform([elapsedSeconds, samples](OverlayPanelManager& m) { m.state().updateRecording(elapsedSeconds, samples); });
}

void showProcessing(double progress)
{
    perform([progress](OverlayPanelManager& m) {
        const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
        const OverlayPhase& now = m.state().phase();
        const bool close = now.kind == OverlayPhase::Kind::Processing && std::fabs(now.progress - p) < 0.001;
        if (!close)
            m.state().setPhase(OverlayPhase::processing(p));
        m.present();
    });
}

void showWarning(const QString& message)
{
    perform([message](OverlayPanelManager& m) { m.showWarning(message); });
}

void showSuccess()
{
    perform([](OverlayPanelManager& m) {
        m.state().setPhase(OverlayPhase::success());
        m.present();
    });
}

void scheduleHide(double afterSeconds)
{
    perform([afterSeconds](OverlayPanelManager& m) { m.scheduleHide(afterSeconds); });
}

void hide()
{
    perform([](OverlayPanelManager& m) { m.hideOverlay(); });
}

} // namespace OverlayPanelPresenter

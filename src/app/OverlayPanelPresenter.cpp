/*
 * Turns calls from other threads into steps on the capsule's manager. Each function packs its
 * arguments by value into a closure and hands it to perform(), and the closure sets the state and
 * shows or hides the panel through the manager. The overloads without a capsule look up the shared
 * one on the calling thread and then take the same path.
 */
#include "app/OverlayPanelPresenter.h"

#include "app/OverlayPanelManager.h"
#include "common/MainThread.h"
#include "dictation/RecordingMeter.h"

#include <cmath>

namespace OverlayPanelPresenter {

namespace {

    // On the main thread the effect happens before the call returns, in call order; elsewhere it is queued.
    template <typename Fn> void perform(OverlayPanelManager& m, Fn&& fn)
    {
        // The closure owns its copies of the arguments, as it may run after the caller has
        // returned. The manager is held by reference and must still exist by then.
        MainThread::run(&m, [&m, fn = std::forward<Fn>(fn)] { fn(m); });
    }

} // namespace

void showRecording(OverlayPanelManager& capsule)
{
    // The clock and bars are reset here, so values of an earlier recording do not show up in the
    // new one.
    perform(capsule, [](OverlayPanelManager& m) {
        m.state().setPhase(OverlayPhase::recording());
        m.state().setElapsedSeconds(0);
        m.state().setSamples(RecordingMeter::idleBars());
        m.present();
    });
}

void updateRecording(OverlayPanelManager& capsule, int elapsedSeconds, const QList<float>& samples)
{
    // present() is not called, so a level update neither brings up a hidden panel nor cancels a
    // pending hide.
    perform(capsule,
        [elapsedSeconds, samples](OverlayPanelManager& m) { m.state().updateRecording(elapsedSeconds, samples); });
}

void showProcessing(OverlayPanelManager& capsule, double progress)
{
    perform(capsule, [progress](OverlayPanelManager& m) {
        // NaN is caught first because std::clamp would let it through, and NaN never compares
        // equal to a stored progress.
        const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
        const OverlayPhase& now = m.state().phase();
        // The comparison is with the last stored value, so small steps add up: after 0.5, a report
        // of 0.5004 is skipped and one of 0.5011 is stored. present() runs either way and cancels
        // a pending hide.
        const bool close = now.kind == OverlayPhase::Kind::Processing && std::fabs(now.progress - p) < 0.001;
        if (!close)
            m.state().setPhase(OverlayPhase::processing(p));
        m.present();
    });
}

void showWarning(OverlayPanelManager& capsule, const QString& message)
{
    perform(capsule, [message](OverlayPanelManager& m) { m.showWarning(message); });
}

void showSuccess(OverlayPanelManager& capsule)
{
    // Unlike a warning, success sets no hide of its own; it stays until the caller schedules one.
    perform(capsule, [](OverlayPanelManager& m) {
        m.state().setPhase(OverlayPhase::success());
        m.present();
    });
}

void scheduleHide(OverlayPanelManager& capsule, double afterSeconds)
{
    perform(capsule, [afterSeconds](OverlayPanelManager& m) { m.scheduleHide(afterSeconds); });
}

void hide(OverlayPanelManager& capsule)
{
    // This also ends a warning at once, because the rule that protects its reading time is in
    // scheduleHide() only.
    perform(capsule, [](OverlayPanelManager& m) { m.hideOverlay(); });
}

void showRecording()
{
    showRecording(OverlayPanelManager::shared());
}

void updateRecording(int elapsedSeconds, const QList<float>& samples)
{
    updateRecording(OverlayPanelManager::shared(), elapsedSeconds, samples);
}

void showProcessing(double progress)
{
    showProcessing(OverlayPanelManager::shared(), progress);
}

void showWarning(const QString& message)
{
    showWarning(OverlayPanelManager::shared(), message);
}

void showSuccess()
{
    showSuccess(OverlayPanelManager::shared());
}

void scheduleHide(double afterSeconds)
{
    scheduleHide(OverlayPanelManager::shared(), afterSeconds);
}

void hide()
{
    hide(OverlayPanelManager::shared());
}

} // namespace OverlayPanelPresenter

#include "app/StartupTasks.h"

#include "app/PermissionManager.h"
#include "common/MemoryRelease.h"
#include "common/Preferences.h"
#include "common/Reporter.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"
#include "dictation/UpdateService.h"

#include <QTimer>

namespace StartupTasks {

void schedule(QObject* owner, Steps steps)
{
    // Precise timers keep the three tasks at their stated times and in their order.
    const auto at = [owner](int ms, std::function<void()> step) {
        if (step)
            QTimer::singleShot(ms, Qt::PreciseTimer, owner, std::move(step));
    };
    at(kUpdateCheckMs, std::move(steps.checkUpdates));
    at(kLaunchEventMs, std::move(steps.countLaunch));
    at(kDashboardMs, std::move(steps.refreshDashboard));
}

qint64 countLaunch(Preferences& preferences)
{
    const qint64 count = preferences.get(PreferenceKeys::launchCount) + 1;
    preferences.set(PreferenceKeys::launchCount, count);
    return count;
}

Steps applicationSteps(UpdateService& updates, Preferences& preferences, PermissionManager& permissions,
    ModelStore& models, Reporter& reporter, DashboardStatsStore& dashboard, AudioCapture& engine)
{
    return {
        [&updates] { updates.checkUpdates(false); },
        [&preferences, &permissions, &models, &reporter] {
            // Counted whether or not analytics is on; the telemetry drops the event when it is off.
            const qint64 count = countLaunch(preferences);
            QVariantMap params;
            params.insert(QStringLiteral("launch_count"), count);
            // The permission states published by the launch check: asking the sound server again here
            // would hold the main thread for as long as it takes to answer.
            params.insert(QStringLiteral("mic_granted"), permissions.isMicGranted());
            params.insert(QStringLiteral("accessibility_granted"), permissions.isAccessibilityGranted());
            params.insert(QStringLiteral("model_id"), models.activeModelID());
            reporter.event(QStringLiteral("app_launch"), params);
        },
        [&dashboard, &engine] {
            dashboard.refresh(engine.history(), engine.historyRevision());
            // The last start-up task: what the load, the first paint and these tasks left free on the heap
            // goes back to the system once its figures are in, so the idle application keeps only what it uses.
            if (!dashboard.isComputing()) {
                MemoryRelease::releaseFreeHeap();
                return;
            }
            auto* once = new QObject(&dashboard);
            QObject::connect(&dashboard, &DashboardStatsStore::byRangeChanged, once, [&dashboard, once] {
                QObject::disconnect(&dashboard, nullptr, once, nullptr);
                once->deleteLater();
                MemoryRelease::releaseFreeHeap();
            });
        },
    };
}

} // namespace StartupTasks

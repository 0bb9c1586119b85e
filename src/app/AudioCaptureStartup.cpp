#include "app/PermissionManager.h"
#include "app/StartupTasks.h"
#include "app/Telemetry.h"
#include "common/Preferences.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"

void AudioCapture::scheduleStartupTasks()
{
    StartupTasks::schedule(this,
        {
            [this] { checkUpdates(false); },
            [] {
                // Counted whether or not analytics is on; the telemetry drops the event when it is off.
                const qint64 count = StartupTasks::countLaunch(Preferences::shared());
                QVariantMap params;
                params.insert(QStringLiteral("launch_count"), count);
                // The permission states published by the launch check: asking the sound server again here
                // would hold the main thread for as long as it takes to answer.
                params.insert(QStringLiteral("mic_granted"), PermissionManager::shared().isMicGranted());
                params.insert(
                    QStringLiteral("accessibility_granted"), PermissionManager::shared().isAccessibilityGranted());
                params.insert(QStringLiteral("model_id"), ModelStore::shared().activeModelID());
                Telemetry::shared().event(QStringLiteral("app_launch"), params);
            },
            [this] { DashboardStatsStore::shared().refresh(history(), historyRevision()); },
        });
}

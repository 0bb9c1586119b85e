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
                // The microphone is asked now; the accessibility state is the one last published.
                params.insert(QStringLiteral("mic_granted"), PermissionManager::Probes::standard().microphone());
                params.insert(
                    QStringLiteral("accessibility_granted"), PermissionManager::shared().isAccessibilityGranted());
                params.insert(QStringLiteral("model_id"), ModelStore::shared().activeModelID());
                Telemetry::shared().event(QStringLiteral("app_launch"), params);
            },
            [this] { DashboardStatsStore::shared().refresh(history()); },
        });
}

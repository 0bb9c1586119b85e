#pragma once

#include <QObject>
#include <QVariantMap>
#include <functional>

class AudioCapture;
class DashboardStatsStore;
class ModelStore;
class PermissionManager;
class Preferences;
class Reporter;
class UpdateService;

// The application's three one-time tasks after its services are built: the update check at 4.5 s, the
// launch count and the "app_launch" event at 5.0 s, the first dashboard refresh at 6.0 s (after which the
// heap gives back what the start-up left free).
namespace StartupTasks {

constexpr int kUpdateCheckMs = 4500;
constexpr int kLaunchEventMs = 5000;
constexpr int kDashboardMs = 6000;

struct Steps {
    std::function<void()> checkUpdates;
    std::function<void()> countLaunch;
    std::function<void()> refreshDashboard;
};

// Schedules the three steps on the main thread, measured from now. Each runs once and not at all when
// `owner` is gone by then.
void schedule(QObject* owner, Steps steps);

// Adds one to "launch_count" (absent reads 0), stores it and returns the new count.
qint64 countLaunch(Preferences& preferences);

// The application's steps over its services, which must outlive the owner the steps are scheduled for.
// The launch event goes to `reporter` (the telemetry drops it when analytics is off).
Steps applicationSteps(UpdateService& updates, Preferences& preferences, PermissionManager& permissions,
    ModelStore& models, Reporter& reporter, DashboardStatsStore& dashboard, AudioCapture& engine);

} // namespace StartupTasks

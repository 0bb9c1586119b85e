#pragma once

#include <QObject>
#include <QVariantMap>
#include <functional>

class Preferences;

// The engine's three one-time tasks after its creation: the update check at 4.5 s, the launch count
// and the "app_launch" event at 5.0 s, the first dashboard refresh at 6.0 s.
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

} // namespace StartupTasks

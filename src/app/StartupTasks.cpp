#include "app/StartupTasks.h"

#include "common/Preferences.h"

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
    const qint64 count = preferences.integerValue(QStringLiteral("launch_count")) + 1;
    preferences.setValue(QStringLiteral("launch_count"), count);
    return count;
}

} // namespace StartupTasks

#include "dashboard/DashboardStatsStore.h"

DashboardStatsStore& DashboardStatsStore::shared()
{
    static DashboardStatsStore* instance = new DashboardStatsStore;
    return *instance;
}

DashboardStatsStore::DashboardStatsStore() = default;

void DashboardStatsStore::refresh(const QList<TranscriptionItem>&) { }

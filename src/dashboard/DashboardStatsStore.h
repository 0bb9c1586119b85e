#pragma once

#include "dictation/TranscriptionItem.h"

#include <QList>
#include <QObject>

// The dashboard's figures per period, recomputed off the main thread when the history changes.
class DashboardStatsStore : public QObject {
    Q_OBJECT
public:
    static DashboardStatsStore& shared();

    // Main thread. Returns at once when the history is the one last computed from.
    void refresh(const QList<TranscriptionItem>& history);

private:
    DashboardStatsStore();
};

#include "dashboard/DashboardStatsStore.h"

#include "common/MainThread.h"
#include "common/SharedInstance.h"
#include "common/UuidText.h"
#include "dictation/AudioCapture.h"

#include <QHash>
#include <QThread>

DashboardStatsStore& DashboardStatsStore::shared()
{
    return SharedInstance<DashboardStatsStore>::registered("DashboardStatsStore");
}

void DashboardStatsStore::setShared(DashboardStatsStore* store)
{
    SharedInstance<DashboardStatsStore>::set(store);
}

void DashboardStatsStore::follow(AudioCapture& engine)
{
    AudioCapture* source = &engine;
    connect(source, &AudioCapture::historyCommitted, this,
        [this, source] { refresh(source->history(), source->historyRevision()); });
}

DashboardStatsStore::DashboardStatsStore(Clock clock, Calculation calculation, QObject* parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_calculation(calculation ? std::move(calculation) : Calculation(&DashboardCalculator::calculatePeriods))
{
    m_queue.setObjectName(QStringLiteral("brimvel.dashboard.calc"));
    m_queue.setMaxThreadCount(1);
    m_queue.setThreadPriority(QThread::LowPriority);
    // Keep the worker once made, so a refresh does not pay for starting a thread.
    m_queue.setExpiryTimeout(-1);
}

DashboardStatsStore::~DashboardStatsStore()
{
    // Jobs not yet started are dropped; a running one finishes, and its hand-back, queued to this object,
    // is discarded with it.
    m_queue.clear();
    m_queue.waitForDone();
}

quint64 DashboardStatsStore::signature(const NoteList& history, const QDate& day, quint64 revision)
{
    constexpr size_t seed = 0x4272696d76656cULL;
    size_t h = qHashMulti(seed, history.size(), revision);
    if (!history.isEmpty())
        h = qHashMulti(h, history.first().id, history.first().date);
    h = history.isEmpty() ? qHashMulti(h, 0) : qHashMulti(h, 1, history.last().id);
    // The periods "week" and "month" and the per-day lists move with the calendar: a refresh on a new day
    // must not keep yesterday's figures.
    h = qHashMulti(h, day.toJulianDay());
    return h == 0 ? 1 : quint64(h);
}

void DashboardStatsStore::refresh(const NoteList& history, quint64 revision)
{
    const QDateTime now = m_clock();
    const quint64 sig = signature(history, now.date(), revision);
    // Nothing to do when the newest job asked for is this history (with no job running, that is the one
    // published). Comparing with the published figures alone would let a slower job for another history,
    // still in flight, overwrite them afterwards.
    if (sig == m_requestedSignature)
        return;
    m_requestedSignature = sig;
    const Calculation calculation = m_calculation;
    m_queue.start([this, history, sig, now, calculation] {
        const QMap<StatsRange, DashboardCalculator> figures = calculation(history, now);
        MainThread::post(this, [this, sig, figures] { handBack(sig, figures); });
    });
}

void DashboardStatsStore::handBack(quint64 sig, const QMap<StatsRange, DashboardCalculator>& figures)
{
    if (sig == m_computedSignature)
        return;
    m_computedSignature = sig;
    m_byRange = figures;
    Q_EMIT byRangeChanged();
}

DashboardCalculator DashboardStatsStore::value(const NoteList& history, StatsRange range) const
{
    const auto it = m_byRange.constFind(range);
    if (it != m_byRange.constEnd())
        return *it;
    return DashboardCalculator::calculate(history, range, m_clock());
}

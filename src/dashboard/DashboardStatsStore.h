#pragma once

#include "dashboard/DashboardCalculator.h"
#include "dashboard/StatsRange.h"
#include "dictation/NoteList.h"
#include "dictation/TranscriptionItem.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QThreadPool>
#include <functional>

class AudioCapture;

// The dashboard's figures of all three periods, computed in advance on a queue of the store's own and
// published on the main thread. A refresh computes only when the history's signature (number of notes,
// newest note's id and date, oldest note's id, the history's revision, and the current calendar day)
// differs from the one the published figures were computed from.
class DashboardStatsStore : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Computes the three periods of a history at a moment (one job).
    using Calculation = std::function<QMap<StatsRange, DashboardCalculator>(const NoteList&, const QDateTime&)>;

    // The store the application built; it follows the engine's history.
    static DashboardStatsStore& shared();
    static void setShared(DashboardStatsStore* store);

    // A store of its own (tests). `clock` gives "now" (default: the system clock); `calculation` computes
    // the three periods of a job (default: DashboardCalculator::calculatePeriods).
    explicit DashboardStatsStore(Clock clock = {}, Calculation calculation = {}, QObject* parent = nullptr);
    ~DashboardStatsStore() override;

    // Main thread. Returns at once; when the signature is new, one job computes the three periods.
    // `revision` is the notes store's change counter: an edited text gives a new one, so the figures
    // that count characters and words follow edits too.
    void refresh(const NoteList& history, quint64 revision = 0);
    // Refreshes after every change of the engine's history outside its load (the engine must outlive
    // the connection; it ends with either side).
    void follow(AudioCapture& engine);
    // Main thread. The published figures of the period, whatever history they came from; before the
    // first publication, the figures of `history` computed on the spot (and not kept).
    DashboardCalculator value(const NoteList& history, StatsRange range) const;

    const QMap<StatsRange, DashboardCalculator>& byRange() const { return m_byRange; }
    quint64 computedSignature() const { return m_computedSignature; }
    // True while a job asked for has not published its figures yet.
    bool isComputing() const { return m_requestedSignature != m_computedSignature; }

    // The signature of a history at a revision on a given calendar day; never 0.
    static quint64 signature(const NoteList& history, const QDate& day, quint64 revision = 0);

Q_SIGNALS:
    // The figures of all three periods were replaced.
    void byRangeChanged();

private:
    void handBack(quint64 signature, const QMap<StatsRange, DashboardCalculator>& figures);

    Clock m_clock;
    Calculation m_calculation;
    QMap<StatsRange, DashboardCalculator> m_byRange;
    quint64 m_computedSignature = 0;
    quint64 m_requestedSignature = 0; // the figures being computed now
    // One thread, low priority: the jobs run one at a time in the order given.
    QThreadPool m_queue;
};

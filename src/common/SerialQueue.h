#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A private serial writer queue: one worker thread runs the tasks in the order they were given. Callers
// hand it immutable snapshots. Every queue is drained at application quit (and when destroyed), so the
// last write lands before the process exits.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void enqueue(std::function<void()> task);
    // Blocks until every task given so far has run.
    void drain();
    const QString& label() const { return m_label; }

    // Drains every live queue; connected to QCoreApplication::aboutToQuit by the first queue made.
    static void drainAll();

private:
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

/*
 * Runs tasks one at a time on a worker thread. enqueue() appends under m_mutex, run() takes from
 * the front, and drain() waits until nothing is queued or running. A registry of live queues,
 * under its own lock, lets drainAll() reach them at quit.
 */
#include "common/SerialQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {
std::mutex g_registryMutex;
std::vector<SerialQueue*>& registry()
{
    static std::vector<SerialQueue*> queues;
    return queues;
}
} // namespace

SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
{
    m_thread = std::thread([this] { run(); });
    std::lock_guard lock(g_registryMutex);
    registry().push_back(this);
    // Guarded by the registry lock; stays false until a queue is made while the application object
    // exists.
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { SerialQueue::drainAll(); });
    }
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(g_registryMutex);
        auto& r = registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialQueue::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialQueue::drain()
{
    // A task draining its own queue would wait for itself forever.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

void SerialQueue::drainAll()
{
    std::vector<SerialQueue*> queues;
    {
        // Copied so a task that creates a queue can take this lock during the waits below.
        std::lock_guard lock(g_registryMutex);
        queues = registry();
    }
    for (SerialQueue* q : queues)
        q->drain();
}

void SerialQueue::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            // Stopping waits for an empty deque: with three tasks pending, all three run before
            // the thread ends.
            if (m_tasks.empty()) {
                if (m_stop)
                    return;
                continue;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // Set under the same lock as the pop, so drain() never mistakes a task in progress for
            // idle.
            m_busy = true;
        }
        task();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            if (m_tasks.empty())
                m_idle.notify_all();
        }
    }
}

#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <utility>

// Hand-off to the main thread. `context` plays the part of a weak reference: when it is gone by the time
// the call would run, nothing runs.
namespace MainThread {

inline bool isCurrent()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Queues `fn` on the main thread's event loop (also when already on the main thread).
template <typename Fn>
void post(QObject* context, Fn&& fn)
{
    QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
}

// Runs `fn` now when on the main thread, else queues it.
template <typename Fn>
void run(QObject* context, Fn&& fn)
{
    if (isCurrent())
        fn();
    else
        QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
}

} // namespace MainThread

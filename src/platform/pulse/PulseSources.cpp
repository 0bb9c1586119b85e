/*
 * Holds one libpulse connection whose own thread keeps a list of sources and posts changes as
 * signals to the object's thread. A connect runs from startConnectLocked through
 * contextStateCallback and onReady to the first list, which sets m_listed; subscribeCallback then
 * updates m_cache. Synchronous queries take m_mutex, go through ensureConnectedLocked, then take
 * the loop's lock and wait for the answer. That order of the two locks must be kept, and the
 * callbacks, which run with the loop's lock held, must not take m_mutex.
 */
#include "platform/pulse/PulseSources.h"

#include "common/MainThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <pulse/pulseaudio.h>

namespace {

// How long a synchronous query may wait for the server before it gives up.
constexpr int kQueryTimeoutMs = 2000;

QString prop(pa_proplist* pl, const char* key)
{
    const char* v = pl ? pa_proplist_gets(pl, key) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

PulseSource fromInfo(const pa_source_info* i)
{
    PulseSource s;
    s.index = i->index;
    s.name = QString::fromUtf8(i->name ? i->name : "");
    s.description = QString::fromUtf8(i->description ? i->description : "");
    s.bus = prop(i->proplist, PA_PROP_DEVICE_BUS);
    s.formFactor = prop(i->proplist, PA_PROP_DEVICE_FORM_FACTOR);
    s.isMonitor = i->monitor_of_sink != PA_INVALID_INDEX;
    return s;
}

struct ListQuery {
    pa_threaded_mainloop* loop;
    QList<PulseSource> out;
    bool done = false;
};

struct ServerQuery {
    pa_threaded_mainloop* loop;
    std::optional<QString> defaultSource;
    std::optional<QString> defaultSink;
    bool done = false;
};

// Waits (the loop lock held) until the operation finishes or the deadline passes.
bool waitFor(pa_threaded_mainloop* loop, pa_context* ctx, pa_operation* op)
{
    if (!op)
        return false;
    QDeadlineTimer deadline(kQueryTimeoutMs);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        // The callback writes into a struct on the caller's stack; cancelling keeps it from
        // running after that struct is gone.
        if (deadline.hasExpired() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx))) {
            pa_operation_cancel(op);
            pa_operation_unref(op);
            return false;
        }
        // The wait gives up the loop's lock so the libpulse thread can run the callback. Other
        // events signal the loop as well, so the state is checked again after each wake-up.
        pa_threaded_mainloop_wait(loop);
    }
    const bool ok = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return ok;
}

} // namespace

PulseSources& PulseSources::shared()
{
    static PulseSources* instance = new PulseSources;
    return *instance;
}

PulseSources::PulseSources()
{
    // The first call to shared() may come from another thread. Queued signals go to the thread the
    // object lives in, so it is moved to the application's.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    // The libpulse thread must not outlive the application object it posts its events to.
    qAddPostRoutine([] {
        PulseSources& self = PulseSources::shared();
        QMutexLocker lock(&self.m_mutex);
        self.disconnectLocked();
        self.m_shutDown = true;
    });
}

PulseSources::~PulseSources()
{
    QMutexLocker lock(&m_mutex);
    disconnectLocked();
}

void PulseSources::contextStateCallback(pa_context* c, void* selfPtr)
{
    auto* self = static_cast<PulseSources*>(selfPtr);
    if (pa_context_get_state(c) == PA_CONTEXT_READY)
        self->onReady(c);
    // Signalled on every state change, not just on success, so a caller waiting in
    // ensureConnectedLocked also wakes when the connect fails.
    pa_threaded_mainloop_signal(self->m_loop, 0);
}

void PulseSources::onReady(pa_context* c)
{
    pa_context_set_subscribe_callback(
        c,
        [](pa_context* ctx, pa_subscription_event_type_t t, uint32_t idx, void* p) {
            subscribeCallback(ctx, int(t), idx, p);
        },
        this);
    if (pa_operation* op = pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
        pa_operation_unref(op);
    // Asked after the subscription: a source that comes meanwhile is in the list or announced, or both.
    m_firstList.clear();
    // The entries gather in m_firstList and replace m_cache only at the end, so a half-received
    // list is not taken for the whole.
    pa_operation* op = pa_context_get_source_info_list(
        c,
        [](pa_context*, const pa_source_info* i, int eol, void* p) {
            auto* me = static_cast<PulseSources*>(p);
            if (!eol && i) {
                me->m_firstList.append(fromInfo(i));
                return;
            }
            if (eol < 0)
                return;
            me->m_cache = me->m_firstList;
            me->m_firstList.clear();
            me->m_listed = true;
            pa_threaded_mainloop_signal(me->m_loop, 0);
            QMetaObject::invokeMethod(
                me, [me] { Q_EMIT me->connected(); }, Qt::QueuedConnection);
        },
        this);
    if (op)
        pa_operation_unref(op);
}

void PulseSources::subscribeCallback(pa_context* c, int type, quint32 index, void* selfPtr)
{
    auto* self = static_cast<PulseSources*>(selfPtr);
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SOURCE)
        return;
    // The server can no longer describe a removed source, so the signal carries the cached entry.
    // An index not in the cache is passed over silently.
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        for (qsizetype i = 0; i < self->m_cache.size(); ++i) {
            if (self->m_cache[i].index == index) {
                const PulseSource gone = self->m_cache.takeAt(i);
                QMetaObject::invokeMethod(
                    self, [self, gone] { Q_EMIT self->sourceRemoved(gone); }, Qt::QueuedConnection);
                return;
            }
        }
        return;
    }
    if (kind == PA_SUBSCRIPTION_EVENT_NEW) {
        pa_operation* op = pa_context_get_source_info_by_index(
            c, index,
            [](pa_context*, const pa_source_info* i, int eol, void* p) {
                auto* me = static_cast<PulseSources*>(p);
                if (eol || !i)
                    return;
                const PulseSource s = fromInfo(i);
                // The first list may already hold this source, so it is added only if its index is
                // new, which avoids a duplicate in m_cache. The signal is sent either way, so
                // receivers must cope with a source they already know.
                bool known = false;
                for (const PulseSource& k : me->m_cache)
                    known = known || k.index == s.index;
                if (!known)
                    me->m_cache.append(s);
                QMetaObject::invokeMethod(
                    me, [me, s] { Q_EMIT me->sourceAdded(s); }, Qt::QueuedConnection);
            },
            self);
        if (op)
            pa_operation_unref(op);
    }
}

// Needs m_mutex held but not the loop's lock, because it may call disconnectLocked, which stops
// the loop's thread.
bool PulseSources::ensureConnectedLocked()
{
    if (m_shutDown)
        return false;
    if (m_context && m_listed && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    // None yet, or the last one failed (the server went away or was not there): connect again.
    if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        disconnectLocked();
        if (!startConnectLocked())
            return false;
    }
    // The connect goes on on the libpulse thread, and `connected` follows; the main thread never waits.
    if (MainThread::isCurrent())
        return false;
    pa_threaded_mainloop_lock(m_loop);
    QDeadlineTimer deadline(kQueryTimeoutMs);
    while (!m_listed && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) && !deadline.hasExpired())
        pa_threaded_mainloop_wait(m_loop);
    const bool ready = m_listed && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

// Expects m_loop and m_context to be null, as disconnectLocked leaves them, or the old ones would
// leak. True means only that the connect has begun.
bool PulseSources::startConnectLocked()
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Brimvel");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Brimvel devices", props);
    pa_proplist_free(props);
    if (!m_context) {
        disconnectLocked();
        return false;
    }
    // The callback is set before the connect, and the connect comes before the thread starts, so
    // no state change is missed and no lock is needed yet.
    pa_context_set_state_callback(m_context, &PulseSources::contextStateCallback, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(m_loop) < 0) {
        disconnectLocked();
        return false;
    }
    return true;
}

void PulseSources::fillCacheLocked()
{
    ListQuery q { m_loop, {} };
    pa_operation* op = pa_context_get_source_info_list(
        m_context,
        [](pa_context*, const pa_source_info* i, int eol, void* p) {
            auto* q = static_cast<ListQuery*>(p);
            if (eol || !i) {
                q->done = true;
                pa_threaded_mainloop_signal(q->loop, 0);
                return;
            }
            q->out.append(fromInfo(i));
        },
        &q);
    if (waitFor(m_loop, m_context, op))
        m_cache = q.out;
}

void PulseSources::disconnectLocked()
{
    // Stopping waits for the libpulse thread to end, so the loop's lock must not be held here:
    // that thread needs it to finish. Afterwards it runs no more callbacks, and the fields can be
    // changed without the lock.
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        // Disconnecting changes the context's state, which would otherwise call
        // contextStateCallback in the middle of the teardown.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        // The loop goes last: the context works on its API, and this program's own
        // pa_context_disconnect still looks the loop up to lock it.
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    m_cache.clear();
    m_firstList.clear();
    m_listed = false;
}

bool PulseSources::isConnected()
{
    QMutexLocker lock(&m_mutex);
    return ensureConnectedLocked();
}

void PulseSources::startConnecting()
{
    QMutexLocker lock(&m_mutex);
    if (m_shutDown || (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))))
        return;
    disconnectLocked();
    startConnectLocked();
}

bool PulseSources::defaultSourceIsInput()
{
    // Two separate queries, with m_mutex released in between. If the default source disappears
    // from the list meanwhile, nothing matches and the answer is false.
    const std::optional<QString> name = defaultSourceName();
    if (!name)
        return false;
    for (const PulseSource& s : sources())
        if (s.name == *name)
            return !s.isMonitor;
    return false;
}

QList<PulseSource> PulseSources::sources()
{
    QMutexLocker lock(&m_mutex);
    if (!ensureConnectedLocked())
        return {};
    pa_threaded_mainloop_lock(m_loop);
    // A fresh list, so a caller never sees a device the server has already dropped.
    fillCacheLocked();
    // Copied while the loop's lock is held, because the libpulse thread changes m_cache too.
    const QList<PulseSource> out = m_cache;
    pa_threaded_mainloop_unlock(m_loop);
    return out;
}

std::optional<QString> PulseSources::defaultSourceName()
{
    return serverDefaults().first;
}

std::optional<QString> PulseSources::defaultSinkName()
{
    return serverDefaults().second;
}

std::pair<std::optional<QString>, std::optional<QString>> PulseSources::serverDefaults()
{
    QMutexLocker lock(&m_mutex);
    if (!ensureConnectedLocked())
        return {};
    pa_threaded_mainloop_lock(m_loop);
    ServerQuery q { m_loop, std::nullopt, std::nullopt };
    pa_operation* op = pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* i, void* p) {
            auto* q = static_cast<ServerQuery*>(p);
            if (i && i->default_source_name)
                q->defaultSource = QString::fromUtf8(i->default_source_name);
            if (i && i->default_sink_name)
                q->defaultSink = QString::fromUtf8(i->default_sink_name);
            q->done = true;
            pa_threaded_mainloop_signal(q->loop, 0);
        },
        &q);
    // The result can be ignored: after a failure, names not yet filled in are still nullopt, the
    // same answer as without a server. A server that names no default gives nullopt as well.
    waitFor(m_loop, m_context, op);
    pa_threaded_mainloop_unlock(m_loop);
    return { q.defaultSource, q.defaultSink };
}

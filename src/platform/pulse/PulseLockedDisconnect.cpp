// libpulse requires a context of a threaded main loop to be disconnected with that loop's lock held (or
// from the loop's own thread). Qt 6.4's PulseAudio back end does not: its engine, torn down by a static
// destructor at exit (and again whenever its server connection fails), disconnects its context from the
// main thread while its libpulse thread still runs. A packet or a wake-up arriving at that moment makes
// both threads work on the same context, and the program aborts in libpulse ("Assertion 'pd' failed",
// "io_events_please_scan") or crashes, about once in a hundred exits that follow playback.
//
// This program therefore defines pa_context_disconnect itself, in front of libpulse's, and takes the
// owning loop's lock around the real call. To know which loop owns a context it also notes the loop of
// every main-loop API handed out (pa_threaded_mainloop_get_api) and the API of every context made
// (pa_context_new, pa_context_new_with_proplist), and forgets a loop when it is freed. Every one of these
// forwards to libpulse's own function. The link options in src/CMakeLists.txt keep these definitions in
// every program that links the core and export them, so that Qt's library binds to them too.
#include <dlfcn.h>
#include <mutex>
#include <pulse/context.h>
#include <pulse/thread-mainloop.h>
#include <unordered_map>

namespace {

struct Owners {
    std::mutex mutex;
    std::unordered_map<const pa_mainloop_api*, pa_threaded_mainloop*> loopOfApi;
    std::unordered_map<const pa_context*, const pa_mainloop_api*> apiOfContext;
};

Owners& owners()
{
    // Never destroyed: libraries disconnect from their static destructors, after ours would have run.
    static Owners* o = new Owners;
    return *o;
}

template <typename Function> Function libpulse(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

pa_context* noteContext(pa_context* context, pa_mainloop_api* api)
{
    if (context) {
        Owners& o = owners();
        std::lock_guard lock(o.mutex);
        o.apiOfContext[context] = api;
    }
    return context;
}

} // namespace

extern "C" {

pa_mainloop_api* pa_threaded_mainloop_get_api(pa_threaded_mainloop* loop)
{
    static const auto real = libpulse<pa_mainloop_api* (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_get_api");
    pa_mainloop_api* api = real(loop);
    Owners& o = owners();
    std::lock_guard lock(o.mutex);
    o.loopOfApi[api] = loop;
    return api;
}

void pa_threaded_mainloop_free(pa_threaded_mainloop* loop)
{
    static const auto real = libpulse<void (*)(pa_threaded_mainloop*)>("pa_threaded_mainloop_free");
    {
        Owners& o = owners();
        std::lock_guard lock(o.mutex);
        std::erase_if(o.loopOfApi, [loop](const auto& entry) { return entry.second == loop; });
    }
    real(loop);
}

pa_context* pa_context_new(pa_mainloop_api* api, const char* name)
{
    static const auto real = libpulse<pa_context* (*)(pa_mainloop_api*, const char*)>("pa_context_new");
    return noteContext(real(api, name), api);
}

pa_context* pa_context_new_with_proplist(pa_mainloop_api* api, const char* name, const pa_proplist* props)
{
    static const auto real
        = libpulse<pa_context* (*)(pa_mainloop_api*, const char*, const pa_proplist*)>("pa_context_new_with_proplist");
    return noteContext(real(api, name, props), api);
}

void pa_context_disconnect(pa_context* context)
{
    static const auto real = libpulse<void (*)(pa_context*)>("pa_context_disconnect");
    pa_threaded_mainloop* loop = nullptr;
    {
        Owners& o = owners();
        std::lock_guard lock(o.mutex);
        const auto api = o.apiOfContext.find(context);
        if (api != o.apiOfContext.end()) {
            const auto owner = o.loopOfApi.find(api->second);
            if (owner != o.loopOfApi.end())
                loop = owner->second;
            o.apiOfContext.erase(api);
        }
    }
    // The loop's lock is recursive, so a caller that already holds it loses nothing.
    const bool lock = loop && !pa_threaded_mainloop_in_thread(loop);
    if (lock)
        pa_threaded_mainloop_lock(loop);
    real(context);
    if (lock)
        pa_threaded_mainloop_unlock(loop);
}

} // extern "C"

/*
 * Asks the sound server, on a main loop run by the calling thread, whether its default source is a
 * real input. canOpenInput steps from connecting to the server's defaults and on to the source of
 * that name; the callbacks only fill the local Probe, and the loop reads it to choose the next
 * step.
 */
#include "platform/pulse/PulseInputProbe.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <pulse/pulseaudio.h>

namespace {

struct Probe {
    bool failed = false;
    bool serverDone = false;
    bool sourceDone = false;
    QByteArray defaultSource;
    bool found = false;
    bool isMonitor = false;
};

// Called with eol 0 for the source found, then once more with a nonzero eol at the end, or on an
// error. An unknown name therefore ends with sourceDone set and found still false.
void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* p = static_cast<Probe*>(userdata);
    if (eol != 0) {
        p->sourceDone = true;
        return;
    }
    if (info) {
        p->found = true;
        p->isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    }
}

void onServer(pa_context*, const pa_server_info* info, void* userdata)
{
    auto* p = static_cast<Probe*>(userdata);
    if (info && info->default_source_name)
        p->defaultSource = info->default_source_name;
    p->serverDone = true;
}

} // namespace

namespace PulseInputProbe {

bool canOpenInput(int timeoutMs)
{
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context* ctx = pa_context_new(pa_mainloop_get_api(loop), "Brimvel");
    Probe probe;
    enum class Step { Connecting, AskedServer, AskedSource, Done } step = Step::Connecting;
    QElapsedTimer timer;
    timer.start();
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        while (step != Step::Done && timer.elapsed() < timeoutMs) {
            const pa_context_state_t s = pa_context_get_state(ctx);
            if (s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED) {
                probe.failed = true;
                break;
            }
            if (s == PA_CONTEXT_READY && step == Step::Connecting) {
                pa_operation* op = pa_context_get_server_info(ctx, onServer, &probe);
                if (!op)
                    break;
                pa_operation_unref(op);
                step = Step::AskedServer;
            } else if (step == Step::AskedServer && probe.serverDone) {
                // Without a default source, step stays short of Done and the answer is false.
                if (probe.defaultSource.isEmpty())
                    break;
                pa_operation* op
                    = pa_context_get_source_info_by_name(ctx, probe.defaultSource.constData(), onSource, &probe);
                if (!op)
                    break;
                pa_operation_unref(op);
                step = Step::AskedSource;
            } else if (step == Step::AskedSource && probe.sourceDone) {
                step = Step::Done;
                break;
            }
            // Dispatch runs the callbacks on this thread, so Probe needs no lock. The poll waits
            // at most 50000 microseconds, which lets the time limit be checked about every 50 ms
            // while the server is silent.
            if (pa_mainloop_prepare(loop, 50000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_disconnect(ctx);
    }
    if (ctx)
        pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return step == Step::Done && !probe.failed && probe.found && !probe.isMonitor;
}

} // namespace PulseInputProbe

#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <optional>

struct pa_threaded_mainloop;
struct pa_context;

// One PulseAudio source (a capture device) with the properties that tell its transport.
struct PulseSource {
    quint32 index = 0;
    QString name; // the unique id; QAudioDevice::id() of the same source
    QString description; // the name people see
    QString bus; // proplist "device.bus": "bluetooth", "usb", "pci", …
    QString formFactor; // proplist "device.form_factor": "internal", "microphone", "headset", …
    bool isMonitor = false;

    bool operator==(const PulseSource&) const = default;
};

// The sound server's capture devices and their comings and goings, read through libpulse on a thread of
// its own. Qt's own device list neither announces changes nor reports a removed source (the stream is
// moved to another source without a word), so the recording and the microphone choice watch them here.
// The connect and the first source list are done on the libpulse thread; `connected` tells the main thread
// when they are. Queries are synchronous and may be made from any thread, but the main thread never waits
// for a connect: until one is done, its queries answer as without a server. The signals arrive on the main
// thread.
class PulseSources : public QObject {
    Q_OBJECT
public:
    static PulseSources& shared();
    ~PulseSources() override;

    // Every source the server has now (monitors included, flagged); empty without a server.
    QList<PulseSource> sources();
    // The server's default source name; nullopt without a server.
    std::optional<QString> defaultSourceName();
    // The server's default sink name (where interface sounds go); nullopt without a server.
    std::optional<QString> defaultSinkName();
    // Whether the sound server is connected and its sources listed. Off the main thread this waits for a
    // connect in progress (a few seconds at most); on the main thread it answers at once.
    bool isConnected();
    // Starts connecting on the libpulse thread unless connected or connecting; returns at once.
    void startConnecting();
    // Whether the server's default source is a real input (not the monitor of an output): a microphone can
    // be opened.
    bool defaultSourceIsInput();

Q_SIGNALS:
    void sourceAdded(const PulseSource& source);
    void sourceRemoved(const PulseSource& source);
    // A connect is done and the sources are listed: queries made on the main thread now answer.
    void connected();

private:
    PulseSources();
    // Connected and listed; starts a connect when there is none. Waits for it only off the main thread.
    bool ensureConnectedLocked();
    // Makes the context and starts connecting; the libpulse thread carries on from the state callback.
    bool startConnectLocked();
    void disconnectLocked();
    void fillCacheLocked();
    // Asks the server for its defaults: {source, sink}.
    std::pair<std::optional<QString>, std::optional<QString>> serverDefaults();
    static void contextStateCallback(pa_context* c, void* self);
    // On the libpulse thread, once the context is ready: watch the sources and list them.
    void onReady(pa_context* c);
    static void subscribeCallback(pa_context* c, int type, quint32 index, void* self);

    QMutex m_mutex; // serialises the synchronous callers
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // Known sources by index, so a removal (which carries only the index) can be named. Touched on the
    // libpulse thread and, under the loop's lock, by the callers.
    QList<PulseSource> m_cache;
    // The first list of this connection, as it arrives (libpulse thread).
    QList<PulseSource> m_firstList;
    // The first list of this connection is in m_cache.
    std::atomic<bool> m_listed = false;
    bool m_shutDown = false;
};

#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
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
// Queries are synchronous and may be made from any thread; the signals arrive on the main thread.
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
    bool isConnected();

Q_SIGNALS:
    void sourceAdded(const PulseSource& source);
    void sourceRemoved(const PulseSource& source);

private:
    PulseSources();
    bool ensureConnectedLocked();
    void disconnectLocked();
    void fillCacheLocked();
    // Asks the server for its defaults: {source, sink}.
    std::pair<std::optional<QString>, std::optional<QString>> serverDefaults();
    static void contextStateCallback(pa_context* c, void* self);
    static void subscribeCallback(pa_context* c, int type, quint32 index, void* self);

    QMutex m_mutex; // serialises the synchronous callers
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // Known sources by index, so a removal (which carries only the index) can be named. Touched on the
    // libpulse thread and, under the loop's lock, by the callers.
    QList<PulseSource> m_cache;
    bool m_shutDown = false;
};

#pragma once

#include "dictation/MicrophoneDevice.h"
#include "dictation/MicrophoneMode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PulseSources;

// The chosen microphone: its mode, the specific device's id and the connected devices. Lives on the main
// thread; `resolveDevice()` tells each recording which device to use.
class MicrophoneStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(MicrophoneMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(
        QString specificDeviceUID READ specificDeviceUID WRITE setSpecificDeviceUID NOTIFY specificDeviceUIDChanged)

public:
    // Where the store reads devices from: the sound server in the application, a table in tests.
    struct Backend {
        std::function<QList<MicrophoneDevice>()> devices; // capture devices, in the server's order
        std::function<std::optional<QString>()> defaultDeviceUID;
    };

    // The process's store over the sound server, made at first use (the application asks for it only once
    // a recording or a view needs it).
    static MicrophoneStore& shared();
    static void setShared(MicrophoneStore* store);
    // The sound server's devices (monitor sources left out, as the media layer hides them too).
    static Backend pulseBackend();

    // A store over the given backend; it reads its two preferences and the device list, and follows
    // devices coming and going on `serverEvents` when given.
    explicit MicrophoneStore(Backend backend, PulseSources* serverEvents = nullptr, QObject* parent = nullptr);

    MicrophoneMode mode() const { return m_mode; }
    // Publishes and writes "micMode", also when unchanged.
    void setMode(MicrophoneMode mode);
    QString specificDeviceUID() const { return m_specificDeviceUID; }
    // Publishes and writes "micSpecificDeviceUID", also when unchanged.
    void setSpecificDeviceUID(const QString& uid);
    const QList<MicrophoneDevice>& devices() const { return m_devices; }

    void refreshDevices();
    // The device a recording must use now; nullopt when there is no capture device at all.
    std::optional<MicrophoneDevice> resolveDevice();

    // True when the device with this id is a Bluetooth device (looked up afresh on the server).
    static bool isBluetoothDevice(const QString& uid);

    // The resolution rules over given tables. `lookup` finds a device's current transport by id (nullopt
    // when the platform does not know it); `missingSpecific` is set when the specific device is absent.
    static std::optional<MicrophoneDevice> resolve(MicrophoneMode mode, const QString& specificUID,
        const QList<MicrophoneDevice>& devices, const std::optional<MicrophoneDevice>& defaultDevice,
        const std::function<std::optional<MicrophoneDevice>(const QString&)>& lookup, bool* missingSpecific = nullptr);

Q_SIGNALS:
    void modeChanged();
    void specificDeviceUIDChanged();
    void devicesChanged();

private:
    std::optional<MicrophoneDevice> defaultDevice() const;
    // The default device within a device list already read from the server.
    std::optional<MicrophoneDevice> defaultDeviceAmong(const QList<MicrophoneDevice>& now) const;

    Backend m_backend;
    MicrophoneMode m_mode = MicrophoneMode::SystemDefault;
    QString m_specificDeviceUID;
    QList<MicrophoneDevice> m_devices;
};

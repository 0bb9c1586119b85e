/*
 * Keeps the user's microphone choice and turns it into the device a recording should use. The mode
 * and the specific id are loaded from the preferences at construction and written back by the
 * setters, while the cached device list is replaced on each sound server event. resolveDevice()
 * reads the server again, combines that with the cached list and passes both to resolve(), which
 * holds the rules and touches no state of the store.
 */
#include "dictation/MicrophoneStore.h"

#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "platform/pulse/PulseSources.h"

#include <QCoreApplication>

namespace {

// The fields are filled by position, and all four are strings, so a swapped pair would still
// compile. The source's name becomes the id, and its description becomes the name people see.
MicrophoneDevice fromSource(const PulseSource& s)
{
    return MicrophoneDevice { s.name, s.description, s.bus, s.formFactor };
}

QList<MicrophoneDevice> serverDevices()
{
    QList<MicrophoneDevice> out;
    for (const PulseSource& s : PulseSources::shared().sources())
        if (!s.isMonitor)
            out.append(fromSource(s));
    return out;
}

} // namespace

MicrophoneStore& MicrophoneStore::shared()
{
    return SharedInstance<MicrophoneStore>::registeredOr(
        [] { return new MicrophoneStore(pulseBackend(), &PulseSources::shared()); });
}

void MicrophoneStore::setShared(MicrophoneStore* store)
{
    SharedInstance<MicrophoneStore>::set(store);
}

MicrophoneStore::Backend MicrophoneStore::pulseBackend()
{
    return Backend { &serverDevices, [] { return PulseSources::shared().defaultSourceName(); } };
}

MicrophoneStore::MicrophoneStore(Backend backend, PulseSources* serverEvents, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    // The members are assigned directly rather than through the setters, so loading neither emits
    // signals nor writes the preferences back. A stored text that is no known mode counts as
    // SystemDefault.
    Preferences& p = Preferences::shared();
    m_mode
        = MicrophoneModes::fromRawValue(p.get(PreferenceKeys::microphoneMode)).value_or(MicrophoneMode::SystemDefault);
    m_specificDeviceUID = p.get(PreferenceKeys::microphoneDevice);
    refreshDevices();
    if (serverEvents) {
        // Monitor sources come and go with sinks; they are never offered, but a refresh costs little.
        connect(serverEvents, &PulseSources::sourceAdded, this, [this] { refreshDevices(); });
        connect(serverEvents, &PulseSources::sourceRemoved, this, [this] { refreshDevices(); });
        // Made before the sound server was connected, the list fills once it is.
        connect(serverEvents, &PulseSources::connected, this, [this] { refreshDevices(); });
    }
}

void MicrophoneStore::setMode(MicrophoneMode mode)
{
    m_mode = mode;
    // Emitted before the preference is written: a directly connected listener should read mode(),
    // as the stored value is still the old one.
    Q_EMIT modeChanged();
    Preferences::shared().set(PreferenceKeys::microphoneMode, MicrophoneModes::rawValue(mode));
}

void MicrophoneStore::setSpecificDeviceUID(const QString& uid)
{
    m_specificDeviceUID = uid;
    // As in setMode(), direct listeners run before the preference is written.
    Q_EMIT specificDeviceUIDChanged();
    Preferences::shared().set(PreferenceKeys::microphoneDevice, uid);
}

void MicrophoneStore::refreshDevices()
{
    // A backend without a device function counts as having no devices.
    m_devices = m_backend.devices ? m_backend.devices() : QList<MicrophoneDevice> {};
    Q_EMIT devicesChanged();
}

std::optional<MicrophoneDevice> MicrophoneStore::defaultDevice() const
{
    // The server's default source may be a monitor (no microphone at all) or may have appeared since the
    // last refresh; read the list afresh so the answer matches the server now.
    return defaultDeviceAmong(m_backend.devices ? m_backend.devices() : QList<MicrophoneDevice> {});
}

std::optional<MicrophoneDevice> MicrophoneStore::defaultDeviceAmong(const QList<MicrophoneDevice>& now) const
{
    if (now.isEmpty())
        return std::nullopt;
    const std::optional<QString> uid = m_backend.defaultDeviceUID ? m_backend.defaultDeviceUID() : std::nullopt;
    if (uid) {
        for (const MicrophoneDevice& d : now)
            if (d.uid == *uid)
                return d;
    }
    // A monitor as the default means the server picked no microphone; like the media layer, take the
    // first capture device.
    return now.first();
}

std::optional<MicrophoneDevice> MicrophoneStore::resolveDevice()
{
    // One reading of the server serves both the default device and the lookup, so the two agree
    // with each other within a call.
    const QList<MicrophoneDevice> platform = m_backend.devices ? m_backend.devices() : QList<MicrophoneDevice> {};
    auto lookup = [&platform](const QString& uid) -> std::optional<MicrophoneDevice> {
        for (const MicrophoneDevice& d : platform)
            if (d.uid == uid)
                return d;
        return std::nullopt;
    };
    bool missing = false;
    // The specific device and the built-in candidates are searched in the list of the last
    // refresh; the default device and each transport come from the fresh reading.
    const auto device = resolve(m_mode, m_specificDeviceUID, m_devices, defaultDeviceAmong(platform), lookup, &missing);
    if (missing)
        AppLogger::shared().warn(QStringLiteral("Microphone"),
            QStringLiteral("Выбранное устройство недоступно — фолбэк на системное"), m_specificDeviceUID);
    return device;
}

bool MicrophoneStore::isBluetoothDevice(const QString& uid)
{
    // This searches the unfiltered sources, so monitors are found too; an unknown id gives false.
    for (const PulseSource& s : PulseSources::shared().sources())
        if (s.name == uid)
            return fromSource(s).isBluetooth();
    return false;
}

std::optional<MicrophoneDevice> MicrophoneStore::resolve(MicrophoneMode mode, const QString& specificUID,
    const QList<MicrophoneDevice>& devices, const std::optional<MicrophoneDevice>& defaultDevice,
    const std::function<std::optional<MicrophoneDevice>(const QString&)>& lookup, bool* missingSpecific)
{
    // Cleared first, so the caller's flag is right on every return path.
    if (missingSpecific)
        *missingSpecific = false;
    auto byUid = [&devices](const QString& uid) -> std::optional<MicrophoneDevice> {
        for (const MicrophoneDevice& d : devices)
            if (d.uid == uid)
                return d;
        return std::nullopt;
    };

    switch (mode) {
    case MicrophoneMode::SystemDefault:
        return defaultDevice;
    case MicrophoneMode::MacBuiltInNoBluetooth: {
        if (!defaultDevice)
            return std::nullopt;
        // A default device that the lookup does not know counts as not Bluetooth and is kept.
        const auto platformDefault = lookup(defaultDevice->uid);
        if (!platformDefault || !platformDefault->isBluetooth())
            return defaultDevice;
        // Starts from the default, which stays chosen if no built-in device turns up. With a
        // Bluetooth default and the list headset, USB microphone, PCI sound chip, the first two
        // are passed over and the PCI device is taken.
        QString chosen = defaultDevice->uid;
        for (const MicrophoneDevice& d : devices) {
            const auto platform = lookup(d.uid);
            if (!platform)
                continue;
            if (platform->isBuiltIn()) {
                if (!d.uid.isEmpty())
                    chosen = d.uid;
                // The search ends at the first built-in device, even if its id is empty and the
                // default therefore stays.
                break;
            }
        }
        // The chosen id may be that of the default device, which can be absent from the cached
        // list; the default is then returned as given.
        return byUid(chosen).has_value() ? byUid(chosen) : defaultDevice;
    }
    case MicrophoneMode::Specific: {
        // No id means no device was picked, so the default is used without reporting a missing
        // one.
        if (specificUID.isEmpty())
            return defaultDevice;
        if (auto d = byUid(specificUID))
            return d;
        // Only an id that was set but not found is reported, which makes resolveDevice() log a
        // warning; the recording still gets the default device, if there is one.
        if (missingSpecific)
            *missingSpecific = true;
        return defaultDevice;
    }
    }
    return defaultDevice;
}

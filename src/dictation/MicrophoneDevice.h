#pragma once

#include <QString>

// A capture device as the microphone choice and the recording see it: a sound-server source.
struct MicrophoneDevice {
    QString uid; // the source name; stable while the device is plugged in
    QString name; // the description people see
    QString bus; // "bluetooth", "usb", "pci", … (empty when the server does not say)
    QString formFactor; // "internal", "microphone", "headset", … (empty when the server does not say)

    bool operator==(const MicrophoneDevice&) const = default;

    // Bluetooth headsets and the like: the server reports the bus as "bluetooth".
    bool isBluetooth() const { return bus == QLatin1String("bluetooth"); }
    // A microphone built into the machine: an internal form factor, or a device on the PCI bus (the
    // on-board sound chip).
    bool isBuiltIn() const { return formFactor == QLatin1String("internal") || bus == QLatin1String("pci"); }
};

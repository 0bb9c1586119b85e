#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// Anonymous usage events, batched and sent to the product's server unless analytics is off.
class Telemetry : public QObject {
    Q_OBJECT
public:
    static Telemetry& shared();

    // Callable from any thread; returns at once.
    void event(const QString& name, const QVariantMap& parameters = {});
    // The installation's anonymous identifier (upper-case UUID text); callable from any thread.
    QString deviceID();
    bool isEnabled() const;

private:
    Telemetry();
};

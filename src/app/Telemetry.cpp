#include "app/Telemetry.h"

#include "common/Preferences.h"

Telemetry& Telemetry::shared()
{
    static Telemetry* instance = new Telemetry;
    return *instance;
}

Telemetry::Telemetry() = default;

void Telemetry::event(const QString&, const QVariantMap&)
{
}

QString Telemetry::deviceID()
{
    return {};
}

bool Telemetry::isEnabled() const
{
    return Preferences::shared().objectAsBool(QStringLiteral("analyticsEnabled"), true);
}

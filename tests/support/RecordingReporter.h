#pragma once

#include "common/Reporter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Records what a part logged and sent to telemetry, for tests that check those reports. Main thread.
class RecordingReporter : public Reporter {
public:
    struct Line {
        LogLevel level;
        QString source;
        QString message;
        std::optional<QString> details;
    };
    struct Event {
        QString name;
        QVariantMap parameters;
    };
    QList<Line> lines;
    QList<Event> events;

    void log(LogLevel level, const QString& source, const QString& message,
        const std::optional<QString>& details = std::nullopt) override
    {
        lines.append({ level, source, message, details });
    }
    void event(const QString& name, const QVariantMap& parameters = {}) override
    {
        events.append({ name, parameters });
    }

    QStringList messages() const
    {
        QStringList out;
        for (const Line& l : lines)
            out << l.message;
        return out;
    }
    QStringList eventNames() const
    {
        QStringList out;
        for (const Event& e : events)
            out << e.name;
        return out;
    }
    // The parameters of the events of that name, oldest first.
    QList<QVariantMap> eventsNamed(const QString& name) const
    {
        QList<QVariantMap> out;
        for (const Event& e : events)
            if (e.name == name)
                out << e.parameters;
        return out;
    }
};

#pragma once

#include "app/Reporter.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// Collects what a subsystem logged and sent to telemetry, for tests that check those reports.
struct FakeReports {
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
};

// A reporter writing into `reports` (which must outlive it).
inline Reporter fakeReporter(const std::shared_ptr<FakeReports>& reports)
{
    Reporter r;
    r.log = [reports](
                LogLevel level, const QString& source, const QString& message, const std::optional<QString>& details) {
        reports->lines.append({ level, source, message, details });
    };
    r.event = [reports](const QString& name, const QVariantMap& parameters) {
        reports->events.append({ name, parameters });
    };
    return r;
}

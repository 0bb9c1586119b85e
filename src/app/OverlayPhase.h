#pragma once

#include <QString>

// What the recording capsule shows.
struct OverlayPhase {
    enum class Kind { Processing, Warning, Idle, Recording, Success };

    Kind kind = Kind::Idle;
    double progress = 0; // Processing: the fraction done, 0 … 1
    QString message; // Warning: the text

    static OverlayPhase idle() { return {}; }
    static OverlayPhase recording() { return { Kind::Recording, 0, {} }; }
    static OverlayPhase success() { return { Kind::Success, 0, {} }; }
    static OverlayPhase processing(double p) { return { Kind::Processing, p, {} }; }
    static OverlayPhase warning(const QString& m) { return { Kind::Warning, 0, m }; }

    // Equal when the case and its value are equal (the progress compared exactly).
    bool operator==(const OverlayPhase& o) const
    {
        if (kind != o.kind)
            return false;
        if (kind == Kind::Processing)
            return progress == o.progress;
        if (kind == Kind::Warning)
            return message == o.message;
        return true;
    }

    // The case name, with its value in parentheses for processing and warning (for the log).
    QString describe() const
    {
        switch (kind) {
        case Kind::Processing:
            return QStringLiteral("processing(%1)").arg(progress);
        case Kind::Warning:
            return QStringLiteral("warning(%1)").arg(message);
        case Kind::Idle:
            return QStringLiteral("idle");
        case Kind::Recording:
            return QStringLiteral("recording");
        case Kind::Success:
            return QStringLiteral("success");
        }
        return {};
    }
};

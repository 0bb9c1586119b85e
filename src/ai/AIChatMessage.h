#pragma once

#include <QByteArray>
#include <QString>

// One message of a chat request: "role" ("system" or "user") and "content".
struct AIChatMessage {
    QString role;
    QString content;

    bool operator==(const AIChatMessage& other) const = default;
};

// The message as a compact JSON object: {"role":…,"content":…}.
QByteArray toJson(const AIChatMessage& message);

#pragma once

#include "ai/AIChatMessage.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

// One AI action: a title and an icon for the menus, and the instruction sent as the system message.
struct AIPromptTemplate {
    QString id; // never changes; built-ins have short ids, user templates an upper-case UUID text
    QString title; // shown as written when custom, else through the string tables
    QString icon; // a symbol name of the icon registry
    QString system; // sent unchanged as the system message
    bool isProtected = false; // cannot be deleted
    bool isCustom = false; // created or edited by the user
    double createdAt = 0; // seconds since 2001-01-01 00:00:00 UTC

    bool operator==(const AIPromptTemplate& other) const = default;

    // The two messages that run this template over `text`: the instruction, then the text, trimmed and
    // fenced in triple quotes between a heading and the request to do the task.
    QList<AIChatMessage> messages(const QString& text) const;

    // A compact JSON object with all seven fields.
    QByteArray toJson() const;
    // All seven keys are required with their types; other keys are ignored.
    static std::optional<AIPromptTemplate> fromJson(const QJsonObject& object);
};

// A JSON array of templates, and its strict reading (one bad element fails the whole list).
QByteArray templatesToJson(const QList<AIPromptTemplate>& templates);
std::optional<QList<AIPromptTemplate>> templatesFromJson(const QByteArray& bytes);

Q_DECLARE_METATYPE(AIPromptTemplate)

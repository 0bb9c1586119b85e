/*
 * Turns a template into the chat messages that run it, and carries templates to JSON and back. A
 * list is written by joining the bytes of its templates, and read by passing each array element
 * through the reader for one template. The key names stand in both the writer and the reader and
 * must change together, or saved templates no longer load.
 */
#include "ai/AIPromptTemplate.h"

#include "common/Json.h"

#include <QJsonArray>

// For "  hi \n" the user message holds "hi" alone on the line between the quote fences. Blank text
// still gives both messages, with an empty line there.
QList<AIChatMessage> AIPromptTemplate::messages(const QString& text) const
{
    const QString user = QStringLiteral("Текст расшифровки:\n\n\"\"\"\n") + text.trimmed()
        + QStringLiteral("\n\"\"\"\n\nВыполни задание.");
    return { AIChatMessage { QStringLiteral("system"), system }, AIChatMessage { QStringLiteral("user"), user } };
}

QByteArray AIPromptTemplate::toJson() const
{
    return Json::ObjectWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("icon"), icon)
        .add(QStringLiteral("system"), system)
        .add(QStringLiteral("isProtected"), isProtected)
        .add(QStringLiteral("isCustom"), isCustom)
        .add(QStringLiteral("createdAt"), createdAt)
        .bytes();
}

std::optional<AIPromptTemplate> AIPromptTemplate::fromJson(const QJsonObject& object)
{
    const auto id = Json::string(object, QStringLiteral("id"));
    const auto title = Json::string(object, QStringLiteral("title"));
    const auto icon = Json::string(object, QStringLiteral("icon"));
    const auto system = Json::string(object, QStringLiteral("system"));
    const auto isProtected = Json::boolean(object, QStringLiteral("isProtected"));
    const auto isCustom = Json::boolean(object, QStringLiteral("isCustom"));
    const auto createdAt = Json::number(object, QStringLiteral("createdAt"));
    // Tests presence, not content: an empty title, a false flag or a zero time passes.
    if (!id || !title || !icon || !system || !isProtected || !isCustom || !createdAt)
        return std::nullopt;
    // Filled by position, so the order must follow the fields of the struct; the two neighbouring
    // flags could be swapped without a compile error.
    return AIPromptTemplate { *id, *title, *icon, *system, *isProtected, *isCustom, *createdAt };
}

QByteArray templatesToJson(const QList<AIPromptTemplate>& templates)
{
    std::vector<QByteArray> items;
    items.reserve(templates.size());
    for (const AIPromptTemplate& t : templates)
        items.push_back(t.toJson());
    return Json::arrayOf(items);
}

// An empty array gives an empty list, which callers can tell from the missing value that means
// failure.
std::optional<QList<AIPromptTemplate>> templatesFromJson(const QByteArray& bytes)
{
    const auto array = Json::parseArray(bytes);
    if (!array)
        return std::nullopt;
    QList<AIPromptTemplate> templates;
    templates.reserve(array->size());
    for (const QJsonValue& v : *array) {
        if (!v.isObject())
            return std::nullopt;
        auto t = AIPromptTemplate::fromJson(v.toObject());
        if (!t)
            return std::nullopt;
        templates.append(std::move(*t));
    }
    return templates;
}

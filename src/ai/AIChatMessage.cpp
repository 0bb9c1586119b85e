/*
 * Writes a chat message with the shared JSON writer, role before content.
 */
#include "ai/AIChatMessage.h"

#include "common/Json.h"

QByteArray toJson(const AIChatMessage& message)
{
    return Json::ObjectWriter()
        .add(QStringLiteral("role"), message.role)
        .add(QStringLiteral("content"), message.content)
        .bytes();
}

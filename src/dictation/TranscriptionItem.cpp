#include "dictation/TranscriptionItem.h"

#include "common/Json.h"
#include "common/UuidText.h"

#include <vector>

QByteArray toJson(const TranscriptionItem& item)
{
    Json::ObjectWriter w;
    w.add(QStringLiteral("id"), UuidText::toText(item.id));
    w.add(QStringLiteral("date"), item.date);
    w.add(QStringLiteral("text"), item.text);
    w.add(QStringLiteral("duration"), item.duration);
    if (item.speedup)
        w.add(QStringLiteral("speedup"), *item.speedup);
    if (item.isUnread)
        w.add(QStringLiteral("isUnread"), *item.isUnread);
    return w.bytes();
}

std::optional<TranscriptionItem> transcriptionItemFromJson(const QJsonObject& object)
{
    const auto idText = Json::string(object, QStringLiteral("id"));
    const auto date = Json::string(object, QStringLiteral("date"));
    const auto text = Json::string(object, QStringLiteral("text"));
    const auto duration = Json::string(object, QStringLiteral("duration"));
    const auto speedup = Json::optionalNumber(object, QStringLiteral("speedup"));
    const auto isUnread = Json::optionalBool(object, QStringLiteral("isUnread"));
    if (!idText || !date || !text || !duration || !speedup || !isUnread)
        return std::nullopt;
    const auto id = UuidText::parse(*idText);
    if (!id)
        return std::nullopt;
    return TranscriptionItem { *id, *date, *text, *duration, *speedup, *isUnread };
}

QByteArray historyToJson(const QList<TranscriptionItem>& items)
{
    std::vector<QByteArray> encoded;
    encoded.reserve(items.size());
    for (const TranscriptionItem& item : items)
        encoded.push_back(toJson(item));
    return Json::arrayOf(encoded);
}

std::optional<QList<TranscriptionItem>> historyFromJson(const QByteArray& bytes, QString* error)
{
    const auto array = Json::parseArray(bytes, error);
    if (!array)
        return std::nullopt;
    QList<TranscriptionItem> items;
    items.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        const QJsonValue v = array->at(i);
        std::optional<TranscriptionItem> item;
        if (v.isObject())
            item = transcriptionItemFromJson(v.toObject());
        if (!item) {
            if (error)
                *error = QStringLiteral("note %1 is not a valid note").arg(i);
            return std::nullopt;
        }
        items.append(std::move(*item));
    }
    return items;
}

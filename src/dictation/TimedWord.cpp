#include "dictation/TimedWord.h"

#include "common/Json.h"

#include <vector>

QByteArray toJson(const TimingFilePayload& payload)
{
    std::vector<QByteArray> words;
    words.reserve(payload.words.size());
    for (const TimedWord& word : payload.words) {
        words.push_back(Json::ObjectWriter()
                .add(QStringLiteral("text"), word.text)
                .add(QStringLiteral("start"), word.start)
                .add(QStringLiteral("end"), word.end)
                .bytes());
    }
    return Json::ObjectWriter()
        .addRaw(QStringLiteral("words"), Json::arrayOf(words))
        .add(QStringLiteral("duration"), payload.duration)
        .bytes();
}

std::optional<TimingFilePayload> timingFilePayloadFromJson(const QByteArray& bytes, QString* error)
{
    const auto object = Json::parseObject(bytes, error);
    if (!object)
        return std::nullopt;
    const auto words = Json::array(*object, QStringLiteral("words"));
    const auto duration = Json::number(*object, QStringLiteral("duration"));
    if (!words || !duration) {
        if (error)
            *error = QStringLiteral("\"words\" or \"duration\" missing or of another type");
        return std::nullopt;
    }
    TimingFilePayload payload;
    payload.duration = *duration;
    payload.words.reserve(words->size());
    for (qsizetype i = 0; i < words->size(); ++i) {
        const QJsonValue v = words->at(i);
        const QJsonObject w = v.toObject();
        const auto text = Json::string(w, QStringLiteral("text"));
        const auto start = Json::number(w, QStringLiteral("start"));
        const auto end = Json::number(w, QStringLiteral("end"));
        if (!v.isObject() || !text || !start || !end) {
            if (error)
                *error = QStringLiteral("word %1 is not a valid word").arg(i);
            return std::nullopt;
        }
        payload.words.append(TimedWord { *text, *start, *end });
    }
    return payload;
}

/*
 * Writes and reads a note's timing file as JSON, and hashes a word for use as a key. Reading
 * passes one JsonReader by reference from the payload to readWord, so both advance the same
 * position, and a bad word ends the whole parse. Members are accepted in any order, and unknown
 * ones are skipped.
 */
#include "dictation/TimedWord.h"

#include "common/Json.h"
#include "common/JsonReader.h"

#include <QHashFunctions>
#include <vector>

// Covers the same members as the defaulted operator==; a member taken out of the comparison must
// leave the hash too, or equal words could hash differently.
size_t qHash(const TimedWord& word, size_t seed) noexcept
{
    return qHashMulti(seed, word.text, word.start, word.end);
}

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
    // The words are already JSON, so they go in raw; add would treat them as a plain value.
    return Json::ObjectWriter()
        .addRaw(QStringLiteral("words"), Json::arrayOf(words))
        .add(QStringLiteral("duration"), payload.duration)
        .bytes();
}

namespace {

std::optional<TimedWord> readWord(JsonReader& reader)
{
    if (reader.peek() != JsonReader::Kind::Object)
        return std::nullopt;
    reader.beginObject();
    // Optionals tell a missing member from a real zero: a word starting at 0 is valid.
    std::optional<QString> text;
    std::optional<double> start, end;
    QString key;
    while (reader.nextMember(key)) {
        if (key == u"text") {
            if (reader.peek() != JsonReader::Kind::String)
                return std::nullopt;
            text = reader.readString();
        } else if (key == u"start" || key == u"end") {
            if (reader.peek() != JsonReader::Kind::Number)
                return std::nullopt;
            (key == u"start" ? start : end) = reader.readNumber();
        } else {
            reader.skipValue();
        }
        if (reader.failed())
            return std::nullopt;
    }
    // The member loop can also stop on a reader failure, so its end alone does not prove the
    // object was whole.
    if (reader.failed() || !text || !start || !end)
        return std::nullopt;
    return TimedWord { std::move(*text), *start, *end };
}

} // namespace

std::optional<TimingFilePayload> timingFilePayloadFromJson(const QByteArray& bytes, QString* error)
{
    // Read straight from the bytes: a long note's timing file holds tens of thousands of words.
    JsonReader reader(bytes);
    // The reader's own error wins over `why`, since broken JSON can also show up as a wrong kind
    // or a bad word.
    const auto bad = [&](const QString& why) -> std::optional<TimingFilePayload> {
        if (error)
            *error = reader.failed() ? reader.error() : why;
        return std::nullopt;
    };
    if (reader.peek() != JsonReader::Kind::Object)
        return bad(QStringLiteral("not an object"));
    reader.beginObject();
    TimingFilePayload payload;
    bool hasWords = false;
    std::optional<double> duration;
    QString key;
    while (reader.nextMember(key)) {
        if (key == u"words") {
            if (reader.peek() != JsonReader::Kind::Array)
                return bad(QStringLiteral("\"words\" is not a list"));
            reader.beginArray();
            // A repeated "words" member replaces the earlier list instead of adding to it.
            payload.words.clear();
            while (reader.nextElement()) {
                auto word = readWord(reader);
                // The number is the count of words read so far, so the third word is reported as
                // "word 2".
                if (!word)
                    return bad(QStringLiteral("word %1 is not a valid word").arg(payload.words.size()));
                payload.words.append(std::move(*word));
            }
            hasWords = true;
        } else if (key == u"duration") {
            if (reader.peek() != JsonReader::Kind::Number)
                return bad(QStringLiteral("\"duration\" is not a number"));
            duration = reader.readNumber();
        } else {
            reader.skipValue();
        }
        // Also catches a list that broke off between elements, where the loop above simply ends;
        // the reader supplies the message.
        if (reader.failed())
            return bad(QString());
    }
    if (!reader.atEnd())
        return bad(QStringLiteral("trailing characters"));
    if (!hasWords || !duration)
        return bad(QStringLiteral("\"words\" or \"duration\" missing"));
    payload.duration = *duration;
    return payload;
}

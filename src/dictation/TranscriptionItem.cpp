#include "dictation/TranscriptionItem.h"

#include "common/Json.h"
#include "common/JsonReader.h"
#include "common/UuidText.h"

#include <QHashFunctions>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

size_t qHash(const TranscriptionItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.date, item.text, item.duration, item.speedup.value_or(-1.0),
        item.speedup.has_value(), item.isUnread.has_value() ? int(*item.isUnread) : -1);
}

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

QByteArray historyToJson(const QList<TranscriptionItem>& items)
{
    qsizetype estimate = 2;
    for (const TranscriptionItem& item : items)
        estimate += item.text.size() * 2 + 160;
    QByteArray out;
    out.reserve(estimate);
    out.append('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out.append(',');
        out.append(toJson(items.at(i)));
    }
    out.append(']');
    return out;
}

namespace {

// Where a note's text lies in the bytes, still encoded.
struct RawText {
    const char* begin = nullptr;
    qsizetype length = 0;
};

// One note read straight from the bytes; the four required members with their types, "id" a valid UUID, the optional ones missing, null or of their type. The text, the bulk
// of the file, is only located here (`rawText`) and decoded later, in parallel.
std::optional<TranscriptionItem> readNote(JsonReader& reader, QString* error, qsizetype index, RawText& rawText)
{
    const auto bad = [&](const QString& why) -> std::optional<TranscriptionItem> {
        if (error && error->isEmpty())
            *error = QStringLiteral("note %1: %2").arg(index).arg(why);
        return std::nullopt;
    };
    if (reader.peek() != JsonReader::Kind::Object)
        return bad(QStringLiteral("not an object"));
    reader.beginObject();
    std::optional<QString> idText, date, duration;
    bool hasText = false;
    std::optional<double> speedup;
    std::optional<bool> isUnread;
    QString key;
    while (reader.nextMember(key)) {
        std::optional<QString>* target = nullptr;
        if (key == u"id")
            target = &idText;
        else if (key == u"date")
            target = &date;
        else if (key == u"duration")
            target = &duration;
        if (key == u"text") {
            if (reader.peek() != JsonReader::Kind::String)
                return bad(QStringLiteral("\"text\" is not a text"));
            hasText = reader.readRawString(rawText.begin, rawText.length);
        } else if (target) {
            if (reader.peek() != JsonReader::Kind::String)
                return bad(QStringLiteral("\"%1\" is not a text").arg(key));
            *target = reader.readString();
        } else if (key == u"speedup") {
            const auto kind = reader.peek();
            if (kind == JsonReader::Kind::Null) {
                reader.readNull();
                speedup.reset();
            } else if (kind == JsonReader::Kind::Number) {
                speedup = reader.readNumber();
            } else {
                return bad(QStringLiteral("\"speedup\" is not a number"));
            }
        } else if (key == u"isUnread") {
            const auto kind = reader.peek();
            if (kind == JsonReader::Kind::Null) {
                reader.readNull();
                isUnread.reset();
            } else if (kind == JsonReader::Kind::True || kind == JsonReader::Kind::False) {
                isUnread = reader.readBool();
            } else {
                return bad(QStringLiteral("\"isUnread\" is not a boolean"));
            }
        } else {
            reader.skipValue();
        }
        if (reader.failed())
            return std::nullopt;
    }
    if (reader.failed())
        return std::nullopt;
    if (!idText || !date || !hasText || !duration)
        return bad(QStringLiteral("a required member is missing"));
    const auto id = UuidText::parse(*idText);
    if (!id)
        return bad(QStringLiteral("\"id\" is not a UUID"));
    return TranscriptionItem { *id, std::move(*date), QString(), std::move(*duration), speedup, isUnread };
}

} // namespace

std::optional<QList<TranscriptionItem>> historyFromJson(const QByteArray& bytes, QString* error)
{
    // A hand-rolled reader: QJsonDocument needs about a second for a history of 10,000 long notes.
    JsonReader reader(bytes);
    QString why;
    QList<TranscriptionItem> items;
    if (reader.peek() != JsonReader::Kind::Array) {
        if (error)
            *error = reader.failed() ? reader.error() : QStringLiteral("not an array");
        return std::nullopt;
    }
    reader.beginArray();
    std::vector<RawText> texts;
    // A guess from the file's size, so the list is not regrown many times over.
    items.reserve(bytes.size() / 1024 + 16);
    texts.reserve(bytes.size() / 1024 + 16);
    while (reader.nextElement()) {
        RawText raw;
        auto item = readNote(reader, &why, items.size(), raw);
        if (!item)
            break;
        items.append(std::move(*item));
        texts.push_back(raw);
    }
    if (!why.isEmpty() || !reader.atEnd()) {
        if (error)
            *error = !why.isEmpty()        ? why
                : reader.error().isEmpty() ? QStringLiteral("trailing characters")
                                           : reader.error();
        return std::nullopt;
    }

    // Decoding the texts is most of the work: share it out over a few threads for a large history.
    const qsizetype count = items.size();
    std::atomic<qsizetype> firstBad { count };
    const auto decodeRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            auto text = JsonReader::decodeString(texts[i].begin, texts[i].length);
            if (!text) {
                qsizetype seen = firstBad.load();
                while (i < seen && !firstBad.compare_exchange_weak(seen, i)) { }
                return;
            }
            items[i].text = std::move(*text);
        }
    };
    const int threads = bytes.size() < (1 << 20) ? 1 : std::clamp(QThread::idealThreadCount(), 1, 4);
    if (threads == 1) {
        decodeRange(0, count);
    } else {
        std::vector<std::thread> workers;
        const qsizetype step = (count + threads - 1) / threads;
        for (int t = 1; t < threads; ++t) {
            const qsizetype from = std::min(count, t * step);
            workers.emplace_back(decodeRange, from, std::min(count, from + step));
        }
        decodeRange(0, std::min(count, step));
        for (auto& w : workers)
            w.join();
    }
    if (firstBad.load() < count) {
        if (error)
            *error = QStringLiteral("note %1: \"text\" is not valid").arg(firstBad.load());
        return std::nullopt;
    }
    return items;
}

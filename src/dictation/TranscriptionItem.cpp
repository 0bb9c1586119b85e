#include "dictation/TranscriptionItem.h"

#include "common/Json.h"
#include "common/JsonReader.h"
#include "common/UuidText.h"
#include "dictation/NoteList.h"

#include <QHashFunctions>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

size_t qHash(const TranscriptionItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.id, item.date, item.text, item.duration, item.speedup.value_or(-1.0),
        item.speedup.has_value(), item.isUnread.has_value() ? int(*item.isUnread) : -1);
}

namespace {

// The fixed pieces of a note's object, in the order they are written.
constexpr std::string_view kIdKey = "{\"id\":";
constexpr std::string_view kDateKey = ",\"date\":";
constexpr std::string_view kTextKey = ",\"text\":";
constexpr std::string_view kDurationKey = ",\"duration\":";
constexpr std::string_view kSpeedupKey = ",\"speedup\":";
constexpr std::string_view kIsUnreadKey = ",\"isUnread\":";
constexpr qsizetype kQuotedIdSize = 38; // 36 characters and the quotes

char* put(char* o, std::string_view piece)
{
    std::memcpy(o, piece.data(), piece.size());
    return o + piece.size();
}

// The id in upper case, as UuidText::toText writes it, without building the text.
char* writeQuotedId(char* o, const QUuid& id)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto digits = [&](quint64 value, int count) {
        for (int i = count - 1; i >= 0; --i)
            *o++ = hex[(value >> (i * 4)) & 0xF];
    };
    *o++ = '"';
    digits(id.data1, 8);
    *o++ = '-';
    digits(id.data2, 4);
    *o++ = '-';
    digits(id.data3, 4);
    *o++ = '-';
    digits((quint64(id.data4[0]) << 8) | id.data4[1], 4);
    *o++ = '-';
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = (node << 8) | id.data4[i];
    digits(node, 12);
    *o++ = '"';
    return o;
}

qsizetype noteSize(const TranscriptionItem& item)
{
    qsizetype size = kIdKey.size() + kQuotedIdSize + kDateKey.size() + Json::quotedSize(item.date) + kTextKey.size()
        + item.text.quotedSize() + kDurationKey.size() + Json::quotedSize(item.duration) + 1;
    if (item.speedup) {
        char number[Json::maxNumberSize];
        size += kSpeedupKey.size() + Json::writeNumber(number, *item.speedup);
    }
    if (item.isUnread)
        size += kIsUnreadKey.size() + (*item.isUnread ? 4 : 5);
    return size;
}

// Writes what noteSize counted.
char* writeNote(char* o, const TranscriptionItem& item)
{
    o = writeQuotedId(put(o, kIdKey), item.id);
    o = Json::writeQuoted(put(o, kDateKey), item.date);
    o = item.text.writeQuoted(put(o, kTextKey));
    o = Json::writeQuoted(put(o, kDurationKey), item.duration);
    if (item.speedup) {
        o = put(o, kSpeedupKey);
        o += Json::writeNumber(o, *item.speedup);
    }
    if (item.isUnread)
        o = put(put(o, kIsUnreadKey), *item.isUnread ? std::string_view("true") : std::string_view("false"));
    *o++ = '}';
    return o;
}

// Runs work(0) … work(count - 1), all but the first on threads of their own.
template <typename Work> void runSplit(int count, const Work& work)
{
    std::vector<std::thread> workers;
    for (int t = 1; t < count; ++t)
        workers.emplace_back(work, t);
    work(0);
    for (auto& w : workers)
        w.join();
}

// A large history is shared out over a few threads, as its decoding is.
int threadsFor(qsizetype approximateBytes)
{
    return approximateBytes < (1 << 20) ? 1 : std::clamp(QThread::idealThreadCount(), 1, 4);
}

} // namespace

QByteArray toJson(const TranscriptionItem& item)
{
    QByteArray out(noteSize(item), Qt::Uninitialized);
    writeNote(out.data(), item);
    return out;
}

QByteArray historyToJson(const NoteList& items)
{
    // Two passes over the notes: the exact size of the file, then every byte written straight into its
    // place in one buffer, with no per-note pieces to build, copy and join.
    const qsizetype count = items.size();
    qsizetype approximate = 0;
    for (const TranscriptionItem& item : items)
        approximate += item.text.size() * 2;
    const int threads = int(std::min<qsizetype>(threadsFor(approximate), std::max<qsizetype>(count, 1)));
    const qsizetype step = (count + threads - 1) / threads;
    const auto first = [&](int t) { return std::min(count, t * step); };

    // Each stretch of notes with the commas before them (every note but the very first has one).
    std::vector<qsizetype> stretch(threads, 0);
    runSplit(threads, [&](int t) {
        qsizetype size = 0;
        for (qsizetype i = first(t); i < first(t + 1); ++i)
            size += noteSize(items.at(i)) + (i > 0 ? 1 : 0);
        stretch[t] = size;
    });
    std::vector<qsizetype> offset(threads + 1, 1);
    for (int t = 0; t < threads; ++t)
        offset[t + 1] = offset[t] + stretch[t];

    QByteArray out(offset[threads] + 1, Qt::Uninitialized);
    char* const data = out.data();
    data[0] = '[';
    runSplit(threads, [&](int t) {
        char* o = data + offset[t];
        for (qsizetype i = first(t); i < first(t + 1); ++i) {
            if (i > 0)
                *o++ = ',';
            o = writeNote(o, items.at(i));
        }
        Q_ASSERT(o == data + offset[t + 1]);
    });
    data[offset[threads]] = ']';
    return out;
}

namespace {

// Where a note's text lies in the bytes, still encoded.
struct RawText {
    const char* begin = nullptr;
    qsizetype length = 0;
};

// One note read straight from the bytes; the four required members with their types, "id" a valid UUID, the optional
// ones missing, null or of their type. The text, the bulk of the file, is only located here (`rawText`) and decoded
// later, in parallel.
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
    const int threads = threadsFor(bytes.size());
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

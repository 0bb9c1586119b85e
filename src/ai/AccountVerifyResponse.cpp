/*
 * Converts the reply of the token check between JSON and a struct, and reads its expiry text as a
 * UTC time. Parsing is all or nothing: one key of the wrong type discards the whole reply. The
 * expiry is kept as plain text by fromJson(), and the caller passes it to parseExpiry()
 * separately, so a bad date doesn't make the reply unreadable.
 */
#include "ai/AccountVerifyResponse.h"

#include "common/Json.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>

std::optional<AccountVerifyResponse> AccountVerifyResponse::fromJson(const QByteArray& body)
{
    const auto object = Json::parseObject(body);
    if (!object)
        return std::nullopt;
    AccountVerifyResponse r;
    const auto valid = Json::boolean(*object, QStringLiteral("valid"));
    const auto subscription = Json::optionalString(*object, QStringLiteral("subscription"));
    const auto expiresAt = Json::optionalString(*object, QStringLiteral("expires_at"));
    const auto error = Json::optionalString(*object, QStringLiteral("error"));
    // Each optional string has two layers: the outer one is empty for a wrong type, the inner one
    // for an absent or null key. So "subscription": null passes and "subscription": 5 fails.
    if (!valid || !subscription || !expiresAt || !error)
        return std::nullopt;
    r.valid = *valid;
    r.subscription = *subscription;
    r.expiresAt = *expiresAt;
    r.error = *error;

    const QJsonValue features = object->value(QStringLiteral("features"));
    if (features.isArray()) {
        QStringList names;
        for (const QJsonValue& v : features.toArray()) {
            // One element that isn't a string fails the whole reply rather than being skipped.
            if (!v.isString())
                return std::nullopt;
            names.append(v.toString());
        }
        r.features = names;
    } else if (!features.isUndefined() && !features.isNull()) {
        return std::nullopt;
    }
    return r;
}

// Absent optionals are left out rather than written as null; fromJson() reads both the same way.
QByteArray AccountVerifyResponse::toJson() const
{
    Json::ObjectWriter w;
    w.add(QStringLiteral("valid"), valid);
    if (subscription)
        w.add(QStringLiteral("subscription"), *subscription);
    if (features) {
        std::vector<QByteArray> items;
        for (const QString& f : *features)
            items.push_back(Json::quote(f));
        w.addRaw(QStringLiteral("features"), Json::arrayOf(items));
    }
    if (expiresAt)
        w.add(QStringLiteral("expires_at"), *expiresAt);
    if (error)
        w.add(QStringLiteral("error"), *error);
    return w.bytes();
}

std::optional<QDateTime> AccountVerifyResponse::parseExpiry(const QString& text)
{
    // Qt's ISO reading also takes fractions, a missing zone and blanks: the exact form is checked first.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only digits and separators; this turns away values such as 2025-02-30 or
    // 24:00:00.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.captured(7) != u"Z") {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Seconds east of UTC: "+03:00" gives (3 * 60 + 0) * 60 = 10800, so 12:00:00+03:00 becomes
        // 09:00:00 UTC.
        offset = (hours * 60 + minutes) * 60 * (m.captured(8) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

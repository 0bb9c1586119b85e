/*
 * Talks to an OpenAI-compatible interface: it sends chat requests, lists models and tests a
 * connection. Each call checks the address, builds a request with the headers its configuration
 * asks for and hands it to HttpCall; the outcome is then turned into an answer or an AIError.
 * Listing and testing share getModels() and differ in how they read the outcome. Failures found
 * before sending reach the completion while the call is still running, so callers must be ready
 * for it by then.
 */
#include "ai/AIService.h"

#include "ai/ProductServer.h"
#include "common/AppLogger.h"
#include "common/Json.h"
#include "common/TextUnits.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSysInfo>

namespace {

const QString kLogSource = QStringLiteral("AI");

// Stands in for the server's own message when the body holds none, for example "HTTP 502".
QString httpStatusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

QString tooLargeMessage()
{
    return QCoreApplication::translate("Brimvel", "ответ слишком велик");
}

// A failure of the transport, in the client's terms. An error status whose body was too large to read is
// still the server's error.
AIError transportError(const HttpCall::Outcome& outcome)
{
    if (outcome.failure == HttpCall::Outcome::Failure::TooLarge) {
        // Status 0 means that no status was received. A body over the limit with status 500 is
        // reported as HTTP 500, with status 200 as an unreadable answer.
        if (outcome.status != 0 && (outcome.status < 200 || outcome.status > 299))
            return AIError::http(outcome.status, tooLargeMessage());
        return AIError::parse(tooLargeMessage());
    }
    return AIError::network(outcome.message);
}

// A bidirectional embedding, override or isolate: it would turn the rest of the line around.
bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

AIService& AIService::shared()
{
    static AIService* instance = new AIService(Limits());
    return *instance;
}

AIService::AIService(const Limits& limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_network(new QNetworkAccessManager(this))
{
}

std::optional<QUrl> AIService::endpoint(const QString& baseURL, const QString& path)
{
    qsizetype begin = 0;
    qsizetype end = baseURL.size();
    auto trimmable = [](QChar c) { return c == u'/' || c == u' '; };
    while (begin < end && trimmable(baseURL.at(begin)))
        ++begin;
    while (end > begin && trimmable(baseURL.at(end - 1)))
        --end;
    const QUrl url(baseURL.mid(begin, end - begin) + QLatin1Char('/') + path, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

QByteArray AIService::chatBody(const QList<AIChatMessage>& messages, const AIProviderConfig& config)
{
    std::vector<QByteArray> encoded;
    encoded.reserve(messages.size());
    for (const AIChatMessage& m : messages)
        encoded.push_back(toJson(m));
    Json::ObjectWriter body;
    // The cloud service gets no model name; the configured one is left out of the body.
    if (!config.isProxy)
        body.add(QStringLiteral("model"), config.model);
    body.addRaw(QStringLiteral("messages"), Json::arrayOf(encoded));
    body.add(QStringLiteral("temperature"), 0.3);
    return body.bytes();
}

// Makes text from a server fit for one line of the interface. It walks by code point, drops
// control and direction characters, turns breaks into spaces and cuts at kShownServerTextLength.
// "a\r\nb" becomes "a b".
QString AIService::shownServerText(const QString& text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kShownServerTextLength + 1));
    qsizetype characters = 0;
    bool space = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype start = i;
        char32_t c = text.at(i).unicode();
        // A surrogate pair is taken as one character, so the cut cannot split it. An unpaired half
        // goes through as a single unit.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Line breaks and tabs become one space between words; other control characters go.
        const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\t' || c == 0x2028 || c == 0x2029;
        if (lineBreak || QChar::category(c) == QChar::Other_Control || isBidiControl(c)) {
            space = space || lineBreak;
            continue;
        }
        // A pending break is written just before the next visible character, so a run of breaks
        // gives one space, and breaks at the start give none.
        if (space && !out.isEmpty() && !out.endsWith(u' ')) {
            out += u' ';
            ++characters;
        }
        space = false;
        // Reached only when a further character is waiting: a text of exactly the permitted length
        // gets no ellipsis.
        if (characters >= kShownServerTextLength) {
            out += QChar(0x2026);
            break;
        }
        out += QStringView(text).sliced(start, i - start + 1);
        ++characters;
    }
    return out.trimmed();
}

// Understands both {"error": {"message": "..."}} and {"error": "..."}. Without a result the
// callers fall back to the bare status.
std::optional<QString> AIService::extractError(const QByteArray& body)
{
    const auto object = Json::parseObject(body);
    if (!object || !object->contains(QStringLiteral("error")))
        return std::nullopt;
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isObject()) {
        if (const auto message = Json::string(error.toObject(), QStringLiteral("message")))
            return shownServerText(*message);
        return std::nullopt;
    }
    if (error.isString())
        return shownServerText(error.toString());
    return std::nullopt;
}

// Reads choices[0].message.content and ignores further choices. A body that is not a JSON object
// is a parse error; a missing or empty step on that path is an empty response. The content is
// returned untrimmed, so one of blanks alone still counts as an answer here.
AIResult<QString> AIService::chatAnswer(const QByteArray& body)
{
    const auto object = Json::parseObject(body);
    if (!object)
        return AIError::parse(QStringLiteral("не JSON"));
    const auto choices = Json::array(*object, QStringLiteral("choices"));
    if (!choices || choices->isEmpty() || !choices->first().isObject())
        return AIError::emptyResponse();
    const auto message = Json::object(choices->first().toObject(), QStringLiteral("message"));
    if (!message)
        return AIError::emptyResponse();
    const auto content = Json::string(*message, QStringLiteral("content"));
    if (!content || content->isEmpty())
        return AIError::emptyResponse();
    return *content;
}

// Accepts two list shapes: "data" with "id" first, then "models" with "name". An empty "data" does
// not settle it: {"data": [], "models": [{"name": "gemma3:1b"}]} gives "gemma3:1b". An object with
// neither list is a success with no models.
AIResult<QStringList> AIService::modelList(const QByteArray& body)
{
    const auto object = Json::parseObject(body);
    if (!object)
        return AIError::parse(QStringLiteral("не JSON"));
    // Elements that are not objects, or lack a text under `key`, are skipped.
    auto collect = [&](const QString& listKey, const QString& key) -> std::optional<QStringList> {
        const auto list = Json::array(*object, listKey);
        if (!list)
            return std::nullopt;
        // One element that is not an object rejects this whole list, and the other shape is tried.
        // Objects lacking the key are merely passed over below.
        for (const QJsonValue& element : *list) {
            if (!element.isObject())
                return std::nullopt;
        }
        QStringList names;
        for (const QJsonValue& element : *list) {
            if (const auto name = Json::string(element.toObject(), key))
                names.append(*name);
        }
        return names;
    };
    if (const auto ids = collect(QStringLiteral("data"), QStringLiteral("id")); ids && !ids->isEmpty())
        return *ids;
    if (const auto names = collect(QStringLiteral("models"), QStringLiteral("name")))
        return *names;
    return QStringList();
}

bool AIService::carriesSecret(const AIProviderConfig& config)
{
    // A cloud request counts even without a token, because addProxyHeaders() can attach the device
    // ID.
    return !config.apiKey.isEmpty() || config.isProxy;
}

// The idle time differs between chat and model list; the total time and the reply size are the
// same for both.
HttpCall::Limits AIService::limits(int idleMs) const
{
    HttpCall::Limits l;
    l.idleTimeoutMs = idleMs;
    l.totalTimeoutMs = m_limits.totalTimeoutMs;
    l.maxBytes = m_limits.maxReplyBytes;
    return l;
}

QNetworkRequest AIService::makeRequest(const QUrl& url, const AIProviderConfig& config) const
{
    QNetworkRequest request(url);
    // Without a key the header is left out altogether rather than sent with an empty credential,
    // as for a local server.
    if (!config.apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + config.apiKey.toUtf8());
    addProxyHeaders(request, config);
    return request;
}

void AIService::addProxyHeaders(QNetworkRequest& request, const AIProviderConfig& config) const
{
    // The device ID and the versions go to the product's own service alone; other providers must
    // not receive them.
    if (!config.isProxy)
        return;
    if (m_deviceID)
        request.setRawHeader("X-Device-ID", m_deviceID().toUtf8());
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        request.setRawHeader("X-App-Version", version.toUtf8());
    request.setRawHeader("X-OS-Version", QSysInfo::prettyProductName().toUtf8());
}

void AIService::chat(const QList<AIChatMessage>& messages, const AIProviderConfig& config,
    std::function<void(const AIResult<QString>&)> completion)
{
    // Checked before the address: without a server the cloud row's address is empty and would be
    // reported as an invalid URL, hiding the real reason.
    if (config.isProxy && !ProductServer::isConfigured()) {
        completion(AIError::noServer());
        return;
    }
    const auto url = endpoint(config.baseURL, QStringLiteral("chat/completions"));
    if (!url) {
        completion(AIError::invalidURL());
        return;
    }
    const QByteArray body = chatBody(messages, config);

    // Serves the log line alone. A quarter of the character count, rounded down, is the token
    // estimate: 403 characters give 100.
    qsizetype characters = 0;
    for (const AIChatMessage& m : messages)
        characters += TextUnits::graphemeCount(m.content);
    AppLogger::shared().info(kLogSource, QStringLiteral("Запрос к модели"),
        config.baseURL + QStringLiteral(" / ") + config.model + QStringLiteral(", токенов в промпте ~")
            + QString::number(characters / 4));

    QNetworkRequest request = makeRequest(*url, config);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    HttpCall::start(*m_network, request, "POST", body, carriesSecret(config), limits(m_limits.chatTimeoutMs),
        [completion = std::move(completion)](const HttpCall::Outcome& outcome) {
            // The order of these checks matters: transport failure, empty body, error status, then
            // the answer itself. Parsing an error body as an answer would lose the server's
            // message.
            if (!outcome.isAnswer()) {
                completion(transportError(outcome));
                return;
            }
            // An empty body is an empty response whatever its status, except for a refused
            // redirect, which goes on to be reported with its status.
            if (outcome.body.isEmpty() && !outcome.redirectRefused) {
                completion(AIError::emptyResponse());
                return;
            }
            if (!outcome.isSuccessStatus()) {
                completion(
                    AIError::http(outcome.status, extractError(outcome.body).value_or(httpStatusText(outcome.status))));
                return;
            }
            completion(chatAnswer(outcome.body));
        });
}

// `fail` is called only before this function returns and is not kept, which lets callers capture
// by reference in it. `handle` outlives the call and must own what it uses.
void AIService::getModels(const AIProviderConfig& config, const std::function<void(const AIError&)>& fail,
    std::function<void(const HttpCall::Outcome&)> handle)
{
    if (config.isProxy && !ProductServer::isConfigured()) {
        fail(AIError::noServer());
        return;
    }
    const auto url = endpoint(config.baseURL, QStringLiteral("models"));
    if (!url) {
        fail(AIError::invalidURL());
        return;
    }
    HttpCall::start(*m_network, makeRequest(*url, config), "GET", QByteArray(), carriesSecret(config),
        limits(m_limits.listTimeoutMs), std::move(handle));
}

void AIService::listModels(const AIProviderConfig& config, std::function<void(const AIResult<QStringList>&)> completion)
{
    // The first function borrows the completion, the second holds a copy for the later reply.
    // Calling the first one after getModels() has returned would use a dead reference.
    getModels(
        config, [&completion](const AIError& error) { completion(error); },
        [completion](const HttpCall::Outcome& outcome) {
            if (!outcome.isAnswer()) {
                completion(transportError(outcome));
                return;
            }
            // The status is judged before the body, so an error with an empty body still shows its
            // status. The server's own message is not read here, unlike in test().
            if (!outcome.isSuccessStatus()) {
                completion(AIError::http(outcome.status, httpStatusText(outcome.status)));
                return;
            }
            if (outcome.body.isEmpty()) {
                completion(AIError::emptyResponse());
                return;
            }
            completion(modelList(outcome.body));
        });
}

void AIService::test(const AIProviderConfig& config, std::function<void(const std::optional<AIError>&)> completion)
{
    getModels(
        config, [&completion](const AIError& error) { completion(error); },
        [completion](const HttpCall::Outcome& outcome) {
            if (!outcome.isAnswer()) {
                completion(transportError(outcome));
                return;
            }
            // Any success status passes the test; the body is not parsed, so a server with an
            // unusual or empty model list still counts as connected.
            if (outcome.isSuccessStatus()) {
                completion(std::nullopt);
                return;
            }
            completion(
                AIError::http(outcome.status, extractError(outcome.body).value_or(httpStatusText(outcome.status))));
        });
}

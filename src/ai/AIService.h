#pragma once

#include "ai/AIChatMessage.h"
#include "ai/AIError.h"
#include "ai/AIProviderConfig.h"
#include "ai/HttpCall.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkRequest;

// The value of a finished operation of the chat client, or its error.
template <typename T> class AIResult {
public:
    AIResult(T value)
        : m_value(std::move(value))
    {
    }
    AIResult(AIError error)
        : m_value(std::move(error))
    {
    }
    bool isSuccess() const { return std::holds_alternative<T>(m_value); }
    const T& value() const { return std::get<T>(m_value); }
    const AIError& error() const { return std::get<AIError>(m_value); }

private:
    std::variant<T, AIError> m_value;
};

// The HTTP client of the AI actions: OpenAI-compatible chat completions and model lists, on a vendor's
// server, a local one, or the product's own AI service. It keeps no state between calls. Every operation
// calls its completion exactly once: at once, before returning, when the address is unusable (or the
// product's server is not configured), otherwise later on the main thread. Main thread only.
class AIService : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int chatTimeoutMs = 180'000; // no byte for this long ends a chat request
        int listTimeoutMs = 15'000; // the same for the model list and the probe
        int totalTimeoutMs = 300'000; // no request lasts longer
        qint64 maxReplyBytes = 8 * 1024 * 1024;
    };

    static AIService& shared();
    explicit AIService(const Limits& limits, QObject* parent = nullptr);

    // Where the product's service learns which installation calls: the anonymous identifier, made on
    // first use by whoever owns it (the telemetry client, wired by the application).
    void setDeviceIDSource(std::function<QString()> source) { m_deviceID = std::move(source); }

    void chat(const QList<AIChatMessage>& messages, const AIProviderConfig& config,
        std::function<void(const AIResult<QString>&)> completion);
    void listModels(const AIProviderConfig& config, std::function<void(const AIResult<QStringList>&)> completion);
    // Succeeds on any 2xx answer to the model list request.
    void test(const AIProviderConfig& config, std::function<void(const std::optional<AIError>&)> completion);

    // The request body of `chat`: model (left out for the product's service), messages, temperature 0.3.
    static QByteArray chatBody(const QList<AIChatMessage>& messages, const AIProviderConfig& config);
    // The base address trimmed of "/" and " " at both ends, "/" and `path`; nullopt when it is no
    // usable http or https address.
    static std::optional<QUrl> endpoint(const QString& baseURL, const QString& path);
    // The message of an error body: {"error":{"message":…}} or {"error":…}, made fit to show.
    static std::optional<QString> extractError(const QByteArray& body);
    // A server's own text made fit to show: at most kShownServerTextLength characters (then "…"), line
    // breaks and tabs as single spaces, control characters and bidirectional embeddings, overrides and
    // isolates removed (an outside text must not turn the rest of the message around).
    static QString shownServerText(const QString& text);
    static constexpr qsizetype kShownServerTextLength = 300;
    // The answer of a chat reply body, or the error it amounts to.
    static AIResult<QString> chatAnswer(const QByteArray& body);
    // The model identifiers of a model list body ("data"[].id, else "models"[].name).
    static AIResult<QStringList> modelList(const QByteArray& body);

private:
    QNetworkRequest makeRequest(const QUrl& url, const AIProviderConfig& config) const;
    void addProxyHeaders(QNetworkRequest& request, const AIProviderConfig& config) const;
    HttpCall::Limits limits(int idleMs) const;
    static bool carriesSecret(const AIProviderConfig& config);
    // GET <base>/models, shared by the model list and the connection test. A request that cannot be made
    // goes to `fail` before the call returns; an answer or a transport failure goes to `handle`.
    void getModels(const AIProviderConfig& config, const std::function<void(const AIError&)>& fail,
        std::function<void(const HttpCall::Outcome&)> handle);

    Limits m_limits;
    QNetworkAccessManager* m_network;
    std::function<QString()> m_deviceID;
};

#pragma once

#include <QString>

// The chat client's typed error. Its description is composed where it is shown: the fixed Russian part
// is looked up in the string tables, the payload is appended unchanged.
class AIError {
public:
    enum class Kind { Network, Http, Parse, NotConfigured, InvalidURL, EmptyResponse, NoServer };

    static AIError network(const QString& message) { return AIError(Kind::Network, 0, message); }
    static AIError http(int status, const QString& message) { return AIError(Kind::Http, status, message); }
    static AIError parse(const QString& message) { return AIError(Kind::Parse, 0, message); }
    static AIError notConfigured() { return AIError(Kind::NotConfigured, 0, {}); }
    static AIError invalidURL() { return AIError(Kind::InvalidURL, 0, {}); }
    static AIError emptyResponse() { return AIError(Kind::EmptyResponse, 0, {}); }
    // The product's AI service was chosen but this build has no product server.
    static AIError noServer() { return AIError(Kind::NoServer, 0, {}); }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString& message() const { return m_message; }

    // "Сетевая ошибка: …", "Ошибка сервера 401: …" and so on, in the interface language.
    QString errorDescription() const;

    bool operator==(const AIError& other) const = default;

private:
    AIError(Kind kind, int status, QString message)
        : m_kind(kind)
        , m_status(status)
        , m_message(std::move(message))
    {
    }

    Kind m_kind;
    int m_status;
    QString m_message;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QUrl>
#include <functional>
#include <limits>
#include <memory>

// A real HTTP/1.1 server on 127.0.0.1 for the network clients' tests. It runs on its own thread, so a
// test may block its main thread; handlers run on the server's thread and must only touch what they
// capture under their own care. Every request is recorded.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path with query, as sent
        QByteArray path; // path without query
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Sends the body in pieces of `chunkSize` bytes, one every `chunkDelayMs` (0: all at once).
        int chunkSize = 0;
        int chunkDelayMs = 0;
        // Closes the connection after this many body bytes have gone out (-1: never), to imitate a dropped
        // transfer. A body shorter than announcedLength is closed the same way after its last byte.
        qint64 dropAfterBytes = -1;
        // The Content-Length to announce (-1: the body's real length).
        qint64 announcedLength = -1;
        // Waits this long before answering at all.
        int delayMs = 0;
        // Sends no Content-Length: the body ends when the server closes the connection, so a body cut
        // short cannot be told from a whole one.
        bool omitLength = false;
        // Sends the body with "Transfer-Encoding: chunked" (each piece one chunk), its end marked by the last chunk.
        bool chunked = false;
        // Sends `body` over and over until this many bytes went out (-1: the body once), paced by what
        // the client takes, so a huge body costs the server no memory. kEndless never stops (and
        // announces no length).
        qint64 repeatTo = -1;
        static constexpr qint64 kEndless = std::numeric_limits<qint64>::max();

        static Response json(const QByteArray& body, int status = 200);
        static Response text(const QByteArray& body, int status = 200);
        // A redirect (301, 302, 307, 308) to `location`.
        static Response redirect(const QByteArray& location, int status = 307);
        Response& header(const QByteArray& name, const QByteArray& value)
        {
            headers.append(qMakePair(name, value));
            return *this;
        }
    };

    using Handler = std::function<Response(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port> followed by `path`.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    QString baseUrl() const;

    // Answers `method` (or "*") requests for `path` (without the query; "*" for any path). Later routes
    // replace earlier ones for the same method and path. Unrouted requests get 404.
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    void route(const QByteArray& method, const QByteArray& path, const Response& fixed);
    void clearRoutes();

    QList<Request> requests() const;
    int requestCount(const QByteArray& path = QByteArray()) const;
    void clearRequests();
    // Runs the calling thread's event loop until `count` requests were received or the time is up.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Used by the server's connection code.
    Response handle(const Request& request);

private:
    class Worker;
    QThread m_thread;
    Worker* m_worker = nullptr;
    QObject* m_context = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QPair<QPair<QByteArray, QByteArray>, Handler>> m_routes;
    QList<Request> m_requests;
};

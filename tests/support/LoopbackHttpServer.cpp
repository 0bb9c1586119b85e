/*
 * Accepts loopback connections, turns the received bytes into requests, and writes answers that
 * can imitate slow, cut-off, chunked or endless transfers. The constructor returns only after the
 * server's thread has started listening, and the sockets live on that thread. Each connection
 * buffers its bytes, parses one request, gets a Response through handle(), and writes it out,
 * resuming from timers or when the socket drains. One answer per connection is under way at a
 * time, and further requests wait in the buffer. The route table and the request log are shared
 * with the test's threads under one mutex.
 */
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    // A status outside the list still gets a phrase, so a test may answer with any number: 418
    // goes out as "HTTP/1.1 418 Status".
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// One client connection: parses requests one after another (keep-alive) and writes the answers.
class Connection : public QObject {
public:
    // The socket is the parent, so its deleteLater() on disconnect deletes this object too, and
    // timers that use it as context no longer fire.
    Connection(QTcpSocket* socket, LoopbackHttpServer* server)
        : QObject(socket)
        , m_socket(socket)
        , m_server(server)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { onData(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onData()
    {
        m_buffer += m_socket->readAll();
        // respond() sets m_busy, and only finishBody() clears it, so a second request that is
        // already buffered cannot mix its answer into the current one.
        while (!m_busy && tryParse()) { }
    }

    // Takes one whole request off the buffer and answers it; returns false and leaves the buffer
    // untouched while the head or the body is incomplete.
    bool tryParse()
    {
        const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
        LoopbackHttpServer::Request req;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        req.path = req.target.left(req.target.indexOf('?') < 0 ? req.target.size() : req.target.indexOf('?'));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // The body's size comes from Content-Length alone, and a missing header counts as 0. With
        // the head ending at 40 and a length of 10, parsing waits for 54 bytes, the 4 being the
        // blank line's separator.
        const qint64 length = req.headers.value("content-length", "0").toLongLong();
        if (m_buffer.size() < headerEnd + 4 + length)
            return false;
        req.body = m_buffer.mid(headerEnd + 4, length);
        m_buffer.remove(0, headerEnd + 4 + length);
        respond(req);
        return true;
    }

    void respond(const LoopbackHttpServer::Request& req)
    {
        const LoopbackHttpServer::Response res = m_server->handle(req);
        // Set before any delay, so requests arriving during it stay buffered. The handler has
        // already run by then: delayMs holds back the answer, not the recording of the request.
        m_busy = true;
        if (res.delayMs > 0)
            QTimer::singleShot(res.delayMs, this, [this, res] { writeHead(res); });
        else
            writeHead(res);
    }

    void writeHead(const LoopbackHttpServer::Response& res)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(res.status) + ' ' + reasonPhrase(res.status) + "\r\n";
        bool hasType = false;
        for (const auto& h : res.headers) {
            head += h.first + ": " + h.second + "\r\n";
            if (h.first.toLower() == "content-type")
                hasType = true;
        }
        if (!hasType)
            head += "Content-Type: application/octet-stream\r\n";
        // Chunked wins over the length settings. Without a length the end of the body can only be
        // shown by closing, hence "Connection: close" there, which finishBody() carries out.
        if (res.chunked) {
            head += "Transfer-Encoding: chunked\r\nConnection: keep-alive\r\n\r\n";
        } else if (!res.omitLength && res.repeatTo != LoopbackHttpServer::Response::kEndless) {
            // An announced length that differs from the real one goes out as given: 100 announced
            // for a 40-byte body sends all 40 and then closes the connection.
            const qint64 announced = res.announcedLength >= 0 ? res.announcedLength : total(res);
            head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
            head += "Connection: keep-alive\r\n\r\n";
        } else {
            head += "Connection: close\r\n\r\n";
        }
        m_socket->write(head);
        // Kept as a member because the timers and the drain handler go on with the body after the
        // caller's Response is gone.
        m_pending = res;
        m_sent = 0;
        if (res.repeatTo >= 0)
            writeRepeated();
        else
            writeBody();
    }

    static qint64 total(const LoopbackHttpServer::Response& res)
    {
        return res.repeatTo >= 0 ? res.repeatTo : res.body.size();
    }

    // The bytes [from, from + n) of the body repeated without end.
    QByteArray repeatedPiece(qint64 from, qint64 n) const
    {
        // The body must not be empty, since its size is the divisor below; writeRepeated() checks
        // that. For "abc", from 4 and n 5, the first round takes "bc" and the second "abc", giving
        // "bcabc".
        const QByteArray& body = m_pending.body;
        QByteArray out;
        out.reserve(n);
        while (n > 0) {
            const qint64 at = from % body.size();
            const qint64 take = qMin(n, body.size() - at);
            out.append(body.constData() + at, take);
            from += take;
            n -= take;
        }
        return out;
    }

    // Writes a repeated body while the socket holds little unsent, and goes on as the client takes it.
    void writeRepeated()
    {
        const auto& res = m_pending;
        qint64 limit = res.repeatTo;
        if (res.dropAfterBytes >= 0)
            limit = qMin(limit, res.dropAfterBytes);
        const bool paced = res.chunkSize > 0 && res.chunkDelayMs > 0;
        const qint64 piece = paced ? res.chunkSize : 256 * 1024;
        // Stops queuing once 1 MiB is unsent, so memory stays bounded however large repeatTo is. A
        // paced answer queues one piece per timer tick, and none on a tick that finds the socket
        // that full.
        while (m_sent < limit && m_socket->bytesToWrite() < 1024 * 1024 && !res.body.isEmpty()) {
            const qint64 n = qMin(piece, limit - m_sent);
            m_socket->write(repeatedPiece(m_sent, n));
            m_sent += n;
            if (paced)
                break;
        }
        if (m_sent < limit && !res.body.isEmpty()) {
            if (paced) {
                QTimer::singleShot(res.chunkDelayMs, this, [this] {
                    if (m_socket->state() == QAbstractSocket::ConnectedState)
                        writeRepeated();
                });
            } else if (!m_waitingForDrain) {
                // Keeps a single drain handler connected; a second one would write the following
                // pieces twice as often.
                m_waitingForDrain = true;
                connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
                    if (m_socket->bytesToWrite() >= 1024 * 1024)
                        return;
                    // Disconnected before writing resumes, because writeRepeated() may need to
                    // connect the handler again.
                    disconnect(m_socket, &QTcpSocket::bytesWritten, this, nullptr);
                    m_waitingForDrain = false;
                    if (m_socket->state() == QAbstractSocket::ConnectedState)
                        writeRepeated();
                });
            }
            return;
        }
        finishBody();
    }

    void writeBody()
    {
        const auto& res = m_pending;
        qint64 limit = res.body.size();
        if (res.dropAfterBytes >= 0)
            limit = qMin(limit, res.dropAfterBytes);
        // Pacing needs both a size and a delay. A 10-byte body with chunkSize 4 goes out as 4, 4
        // and 2 bytes, with a delay between them.
        if (res.chunkSize > 0 && res.chunkDelayMs > 0) {
            const qint64 n = qMin<qint64>(res.chunkSize, limit - m_sent);
            if (n > 0) {
                writePiece(res.body.mid(m_sent, n));
                m_sent += n;
            }
            if (m_sent < limit) {
                QTimer::singleShot(res.chunkDelayMs, this, [this] {
                    if (m_socket->state() == QAbstractSocket::ConnectedState)
                        writeBody();
                });
                return;
            }
        } else {
            writePiece(res.body.mid(0, limit));
            m_sent = limit;
        }
        if (res.chunked)
            m_socket->write("0\r\n\r\n");
        finishBody();
    }

    void writePiece(const QByteArray& piece)
    {
        // An empty piece is skipped in chunked mode, because a chunk of size 0 would end the body
        // early. Sizes are hexadecimal: 26 bytes are headed "1a".
        if (!m_pending.chunked)
            m_socket->write(piece);
        else if (!piece.isEmpty())
            m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    }

    // Either closes the connection or frees it for the next request. Any dropAfterBytes of 0 or
    // more closes it, even one larger than the body.
    void finishBody()
    {
        const auto& res = m_pending;
        if (res.dropAfterBytes >= 0 || res.omitLength || res.repeatTo == LoopbackHttpServer::Response::kEndless
            || (res.announcedLength >= 0 && res.announcedLength != total(res))) {
            // Close once every byte written so far has gone out: aborting could throw away the tail
            // still in the socket's buffer, and the client would see a shorter body than the test set.
            m_socket->disconnectFromHost();
            // m_busy stays true, so requests still in the buffer are not answered on a connection
            // that is closing.
            return;
        }
        m_busy = false;
        // After a delayed or paced answer no parsing loop is running, and readyRead may not come
        // again for bytes already buffered.
        if (!m_buffer.isEmpty())
            QTimer::singleShot(0, this, [this] { onData(); });
    }

    QTcpSocket* m_socket;
    LoopbackHttpServer* m_server;
    QByteArray m_buffer;
    bool m_busy = false;
    LoopbackHttpServer::Response m_pending;
    // Counts body bytes only, without the head or the chunk framing.
    qint64 m_sent = 0;
    bool m_waitingForDrain = false;
};

} // namespace

class LoopbackHttpServer::Worker : public QTcpServer {
public:
    explicit Worker(LoopbackHttpServer* owner)
        : m_owner(owner)
    {
    }

protected:
    // Ownership runs from the worker to the socket to the Connection, so deleting the worker ends
    // every open connection.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        new Connection(socket, m_owner);
    }

private:
    LoopbackHttpServer* m_owner;
};

LoopbackHttpServer::Response LoopbackHttpServer::Response::json(const QByteArray& body, int status)
{
    Response r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::text(const QByteArray& body, int status)
{
    Response r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    return r;
}

LoopbackHttpServer::Response LoopbackHttpServer::Response::redirect(const QByteArray& location, int status)
{
    // The empty body announces Content-Length: 0, so the client can follow the redirect on the
    // same connection.
    Response r = text("", status);
    r.headers.append(qMakePair(QByteArray("Location"), location));
    return r;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    m_thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    m_thread.start();
    // An object living on the new thread gives invokeMethod() a target there, before the worker
    // exists and again for the teardown.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QSemaphore ready;
    QMetaObject::invokeMethod(
        m_context,
        [this, &ready] {
            // Created on the server's thread, so the listening socket and its notifications belong
            // to that thread's event loop.
            m_worker = new Worker(this);
            // Port 0 lets the system pick a free port, so servers running side by side do not
            // collide.
            m_worker->listen(QHostAddress::LocalHost, 0);
            m_port = m_worker->serverPort();
            ready.release();
        },
        Qt::QueuedConnection);
    // Waiting here keeps the captured reference to `ready` valid, and makes m_port readable
    // without the lock, as it is not written again.
    ready.acquire();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The worker and its sockets must be deleted on their own thread while its event loop still
    // runs, so this blocks before quit(). Destroying the server from one of its handlers would
    // deadlock.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_worker;
            m_worker = nullptr;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QUrl LoopbackHttpServer::url(const QString& path) const
{
    return QUrl(baseUrl() + path);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    for (auto& r : m_routes) {
        if (r.first.first == method && r.first.second == path) {
            // The replaced route keeps its place in the list, which matters because handle()
            // prefers later entries.
            r.second = std::move(handler);
            return;
        }
    }
    m_routes.append({ { method, path }, std::move(handler) });
}

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, const Response& fixed)
{
    route(method, path, [fixed](const Request&) { return fixed; });
}

void LoopbackHttpServer::clearRoutes()
{
    QMutexLocker lock(&m_mutex);
    m_routes.clear();
}

// The request is recorded before it is answered, so unrouted ones are logged too. The handler is
// copied and called after the lock is released, so it may itself call route() or requests().
LoopbackHttpServer::Response LoopbackHttpServer::handle(const Request& request)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        // There is no early exit, so the last match wins: a "*" route for "*" added after GET "/a"
        // also takes GET "/a". Add general routes first.
        for (const auto& r : m_routes) {
            const bool methodOk = r.first.first == "*" || r.first.first == request.method;
            const bool pathOk = r.first.second == "*" || r.first.second == request.path;
            if (methodOk && pathOk)
                handler = r.second;
        }
    }
    if (!handler)
        return Response::text("not found", 404);
    return handler(request);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// An empty path counts every request. The query is ignored, so "/a?x=1" counts for "/a".
int LoopbackHttpServer::requestCount(const QByteArray& path) const
{
    QMutexLocker lock(&m_mutex);
    if (path.isEmpty())
        return int(m_requests.size());
    int n = 0;
    for (const auto& r : m_requests)
        n += r.path == path ? 1 : 0;
    return n;
}

void LoopbackHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Counts requests on all paths since the last clearRequests(). Success means they were received,
// not that their answers have gone out.
bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return false;
        // Clients living on the calling thread need its events processed to send anything, so a
        // plain sleep would stall them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

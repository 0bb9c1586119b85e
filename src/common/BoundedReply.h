#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;

// Limits on what a network reply may hold in memory. A reply read into memory stops at a cap: a server
// that answers without end costs no more than the cap and is reported as such, not waited for. A reply
// streamed to disk keeps only a small window in memory, so the transfer goes no faster than it is written.
namespace BoundedReply {

// How a finished reply ended, as its callers need to tell it apart.
enum class Outcome {
    Ok, // a 2xx status and the whole body
    HttpError, // the server answered with another status (a refused redirect included)
    Transport, // no answer, or the transfer broke off (connection lost, timeout, cancelled)
    TooLarge, // the body went past the cap and the reply was aborted
};

// What a streamed reply may hold unread before its transfer pauses. Each pause costs a round trip, so the
// window sets the top speed when the network outruns the reader: 4 MiB still gives about 270 MiB/s over
// loopback (1 MiB: 90 MiB/s), far above any real link.
constexpr qint64 kStreamWindow = 4 * 1024 * 1024;

// Reads `reply`'s body into memory as it arrives, up to `maxBytes`: one byte more and the reply is aborted
// with the outcome TooLarge. Call right after the request is made, before connecting to `finished`, and
// take the body with body() instead of reading the reply.
void collect(QNetworkReply* reply, qint64 maxBytes);
// The body collected so far; the whole body once the reply has finished with the outcome Ok.
QByteArray body(const QNetworkReply* reply);

// Keeps at most kStreamWindow of a reply in memory: the transfer pauses until its reader takes what has
// arrived (read it in readyRead). Call right after the request is made.
void flowControl(QNetworkReply* reply);

// The outcome of a finished reply.
Outcome outcome(const QNetworkReply* reply);

} // namespace BoundedReply

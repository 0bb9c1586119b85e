#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP request of the AI services, read into memory with limits: an idle time-out (no byte for that
// long), an optional time-out for the whole transfer, and a cap on the bytes kept. A request that carries
// a key or token follows redirects within its own origin only, so the credential never reaches another
// host. Runs on the thread of its network manager (the main thread); deletes itself when done.
class HttpCall : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int idleTimeoutMs = 15'000;
        int totalTimeoutMs = 0; // 0: none
        qint64 maxBytes = 4 * 1024 * 1024;
    };

    struct Outcome {
        enum class Failure {
            None, // an HTTP answer came: `status` and `body` hold it (whatever the status)
            Transport, // no complete answer: `message` says why
            TimedOut, // one of the time-outs ran out
            TooLarge, // the body passed the cap
        };
        Failure failure = Failure::None;
        QString message;
        // The answer's status; also kept when its body was too large (0 when no status came).
        int status = 0;
        QByteArray body;
        // The answer was a redirect to another origin, not followed; Qt keeps no body of it.
        bool redirectRefused = false;

        bool isAnswer() const { return failure == Failure::None; }
        bool isSuccessStatus() const { return isAnswer() && status >= 200 && status <= 299; }
    };

    using Completion = std::function<void(const Outcome&)>;

    // Starts `verb` with `body` (none when null). `carriesSecret` restricts redirects to the same origin.
    static HttpCall* start(QNetworkAccessManager& network, QNetworkRequest request, const QByteArray& verb,
        const QByteArray& body, bool carriesSecret, const Limits& limits, Completion done);

    // Stops the request; its completion is never called.
    void cancel();

    // The message of a time-out, in the interface language.
    static QString timeoutMessage();

private:
    HttpCall(QNetworkReply* reply, const Limits& limits, Completion done);
    void onReadyRead();
    void onFinished();
    void stop(Outcome::Failure why);

    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    Completion m_done;
    QByteArray m_body;
    QTimer m_total;
    Outcome::Failure m_stoppedFor = Outcome::Failure::None;
    bool m_finished = false;
};

/*
 * Turns keychain jobs, which finish by signal, into plain calls that return a result. `get`, `set`
 * and `remove` build a job for the prefixed item name and pass it to `runJob`, which spins a local
 * event loop until the job ends or the time-out fires. `statusOf` then reduces the outcome to a
 * `Status`, asking the session bus when the error alone doesn't say whether a service exists.
 * Other events are still delivered meanwhile, so callers must expect their own slots to run during
 * a call.
 */
#include "ai/KeyStore.h"

#include "common/Preferences.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr int kJobTimeoutMs = 10'000;
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// The defaults describe a job that never reported back; the handler in `runJob` overwrites them,
// so a time-out needs no code of its own.
struct JobResult {
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
    bool timedOut = true;
};

// Runs a keychain job to its end, or until the time-out; the job deletes itself when it finishes.
JobResult runJob(QKeychain::Job* job, std::function<QString(QKeychain::Job*)> readText = {})
{
    JobResult result;
    QEventLoop loop;
    // The loop is the connection's context: once it is destroyed on return, a job finishing after
    // the time-out can no longer write into the dead locals.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        result.error = finished->error();
        result.timedOut = false;
        if (readText && result.error == QKeychain::NoError)
            result.text = readText(finished);
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    // A job may finish inside start(). Its quit() then comes before exec() and has no effect, so
    // entering the loop would wait the full 10 seconds.
    if (result.timedOut)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

// A service that isn't running still counts as reachable if the bus can start it on demand.
bool secretServiceReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kSecretService))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kSecretService);
}

KeyStore::Status statusOf(const JobResult& result)
{
    if (!result.timedOut && result.error == QKeychain::NoError)
        return KeyStore::Status::Ok;
    if (!result.timedOut && result.error == QKeychain::NoBackendAvailable)
        return KeyStore::Status::NoSecretService;
    return secretServiceReachable() ? KeyStore::Status::Failed : KeyStore::Status::NoSecretService;
}

} // namespace

namespace KeyStore {

QString serviceName()
{
    return QStringLiteral("Brimvel");
}

QString itemName(const QString& name)
{
    return QStringLiteral("keystore.") + name;
}

std::optional<QString> get(const QString& name)
{
    const QString item = itemName(name);
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(item);
    // The text is read inside the finished handler, while the self-deleting job still exists.
    const JobResult read
        = runJob(job, [](QKeychain::Job* j) { return static_cast<QKeychain::ReadPasswordJob*>(j)->textData(); });
    if (!read.timedOut && read.error == QKeychain::NoError)
        return read.text;

    // Reached after any failed read, time-outs included, so a slow keychain can cost two waits: 10
    // seconds to read and 10 more in `set`. The preferences value is returned even if the move
    // fails, and the next `get` tries the move again.
    Preferences& prefs = Preferences::shared();
    const auto legacy = prefs.optionalString(item);
    if (!legacy)
        return std::nullopt;
    // The old copy goes only once the keychain holds the value; until then it stays where it was.
    if (set(*legacy, name) == Status::Ok)
        prefs.remove(item);
    return legacy;
}

Status set(const QString& value, const QString& name)
{
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(itemName(name));
    job->setTextData(value);
    return statusOf(runJob(job));
}

Status remove(const QString& name)
{
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(itemName(name));
    const JobResult result = runJob(job);
    // Tested before `statusOf`, which would report a missing entry as a failure.
    if (!result.timedOut && result.error == QKeychain::EntryNotFound)
        return Status::Ok;
    return statusOf(result);
}

QString saveFailureMessage(Status status)
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NoSecretService:
        return QCoreApplication::translate(
            "Brimvel", "Хранилище паролей (Secret Service) недоступно: значение не сохранено");
    case Status::Failed:
        return QCoreApplication::translate("Brimvel", "Не удалось сохранить значение в хранилище паролей");
    }
    return {};
}

QString removeFailureMessage(Status status)
{
    switch (status) {
    case Status::Ok:
        return {};
    case Status::NoSecretService:
        return QCoreApplication::translate(
            "Brimvel", "Хранилище паролей (Secret Service) недоступно: значение не удалено");
    case Status::Failed:
        return QCoreApplication::translate("Brimvel", "Не удалось удалить значение из хранилища паролей");
    }
    return {};
}

} // namespace KeyStore

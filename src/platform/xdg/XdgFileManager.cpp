/*
 * Asks the desktop's file manager over D-Bus to show a file, and opens the folder that holds it
 * through QDesktopServices when the session bus is not connected or the call fails. The call is
 * asynchronous, so showFile returns before the outcome is known.
 */
#include "platform/xdg/XdgFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void XdgFileManager::showFile(const QString& path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { QUrl::fromLocalFile(path).toString() } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        if (QDBusPendingReply<>(*w).isError())
            QDesktopServices::openUrl(folder);
        // The watcher has no parent, so it frees itself, deferred because it is still emitting
        // finished.
        w->deleteLater();
    });
}

#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running Brimvel per user: a second start asks the running one to show its main window and ends.
// The window may be hidden with no tray to bring it back, and two instances would fight over the hot
// key. The meeting point is a socket in the private temporary folder.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The default meeting point: "instance.sock" in the private temporary folder.
    static QString defaultSocketPath();

    // True when this process is the one instance (it now listens); false when another instance answered
    // and was asked to show itself.
    bool claim();

Q_SIGNALS:
    // Another start asked this instance to show itself.
    void activationRequested();

private:
    QString m_path;
    QLocalServer* m_server = nullptr;
};

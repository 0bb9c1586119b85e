#pragma once

#include <QObject>

class QSocketNotifier;
typedef struct _XDisplay Display;

// Watches the Escape key in every application through XInput2 raw key events on a connection of its own.
// The events are only looked at, never taken: the key still reaches the focused window. Nothing but the
// Escape key is examined and nothing is kept. Selected only between start() and stop(); main thread.
class EscapeKeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit EscapeKeyMonitor(QObject* parent = nullptr);
    ~EscapeKeyMonitor() override;

    // False without an X display or XInput 2.
    bool start();
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void escapePressed();

private:
    bool open();
    void drain();

    Display* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    int m_xiOpcode = -1;
    unsigned int m_escapeKeycode = 0;
    bool m_active = false;
};

#pragma once

#include <QObject>

class QSocketNotifier;

// Mouse-button presses anywhere on the X display, also in other applications' windows: XInput2 raw
// button events on the root window, read on a connection of our own. The events are selected only while
// someone holds the monitor (acquire/release), so nothing is watched while no panel needs it. The
// presses carry no window or position; only the button number is passed on.
class RawButtonMonitor : public QObject {
    Q_OBJECT
public:
    static RawButtonMonitor& shared();

    // True on an X display with XInput 2.2 or later.
    bool isAvailable();
    // Nested holds are counted; the selection is removed when the last holder releases.
    void acquire();
    void release();
    bool isSelected() const { return m_selected; }

Q_SIGNALS:
    // X button numbers: 1 left, 2 middle, 3 right, 4–7 wheel.
    void buttonPressed(int button);

private:
    RawButtonMonitor() = default;
    bool open();
    void select(bool on);
    void readEvents();

    void* m_display = nullptr;
    int m_opcode = -1;
    bool m_tried = false;
    bool m_selected = false;
    int m_holders = 0;
    QSocketNotifier* m_notifier = nullptr;
};

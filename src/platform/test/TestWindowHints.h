#pragma once

#include "platform/WindowHints.h"

#include <QList>

// Window hints that touch no window: they record which windows asked for what while they were hidden
// (the only time the hints count), and count the calls made on shown windows, which would be lost.
class TestWindowHints : public WindowHints {
public:
    // Answer.
    bool translucent = true;

    // What it was asked.
    QList<const QWindow*> neverTakeFocusWindows;
    QList<const QWindow*> allDesktopsWindows;
    QList<const QWindow*> notificationWindows;
    // Shown windows asked to stay on every desktop.
    QList<const QWindow*> keptOnAllDesktops;
    int callsOnShownWindows = 0;

    void neverTakeFocus(QWindow* window) override;
    void showOnAllDesktops(QWindow* window) override;
    void showAsNotification(QWindow* window) override;
    void keepOnAllDesktops(QWindow* window) override { keptOnAllDesktops << window; }
    bool canBeTranslucent() override { return translucent; }
};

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
    int callsOnShownWindows = 0;

    void neverTakeFocus(QWindow* window) override;
    void showOnAllDesktops(QWindow* window) override;
    bool canBeTranslucent() override { return translucent; }
};

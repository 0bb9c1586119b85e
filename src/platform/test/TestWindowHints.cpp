/*
 * Sorts each hint request by whether the window is visible at the time of the call: hidden windows
 * go into the list of that hint, shown ones only raise a shared counter.
 */
#include "platform/test/TestWindowHints.h"

#include <QWindow>

void TestWindowHints::neverTakeFocus(QWindow* window)
{
    // A null window counts as hidden and is listed as a null entry.
    if (window && window->isVisible())
        ++callsOnShownWindows;
    else
        neverTakeFocusWindows << window;
}

void TestWindowHints::showOnAllDesktops(QWindow* window)
{
    if (window && window->isVisible())
        ++callsOnShownWindows;
    else
        allDesktopsWindows << window;
}

void TestWindowHints::showAsNotification(QWindow* window)
{
    if (window && window->isVisible())
        ++callsOnShownWindows;
    else
        notificationWindows << window;
}

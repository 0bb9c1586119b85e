#pragma once

#include <QRect>
#include <QString>
#include <optional>

// The application that has the keyboard focus: on X11 the EWMH active window, its process and its
// WM_CLASS (which stands in for an application identifier).
struct ActiveWindow {
    unsigned long windowId = 0;
    qint64 pid = 0;
    QString wmClass; // the class part of WM_CLASS, e.g. "Chromium"
    QString wmInstance; // the instance part, e.g. "chromium"
    QString executablePath; // /proc/<pid>/exe when readable

    bool operator==(const ActiveWindow&) const = default;

    // The current active window; nullopt without an X display or an EWMH window manager.
    static std::optional<ActiveWindow> current();
    // Where the active window lies, in the coordinates of the whole desktop (all screens); nullopt
    // without an X display or an EWMH window manager.
    static std::optional<QRect> currentFrame();
};

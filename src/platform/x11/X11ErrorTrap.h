#pragma once

struct _XDisplay;

// Catches the X errors of one connection for the length of a scope, so a refused request (a key
// another client has grabbed, a window that is gone) becomes a status instead of ending the process.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the server has handled every request so far; returns the first error code or 0.
    int sync();

private:
    _XDisplay* m_display;
    void* m_previous;
};

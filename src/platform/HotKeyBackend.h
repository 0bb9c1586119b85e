#pragma once

#include <QObject>
#include <optional>

// The system side of the global hot key. Combinations are given in their stored form (virtual key
// codes and modifier masks as the preferences keep them); the back end translates them for the
// display server. The X11 back end grabs keys on the root window; TestHotKeyBackend records instead.
class HotKeyBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotKeyBackend() override = default;

    // Grabs a combination under `slot` (several slots may hold the same combination). Returns 0 on
    // success, else a status: the X error code (10 = BadAccess, another client holds it) or a negative
    // value when the key cannot be grabbed at all (no display, a key the keyboard does not have).
    virtual int grab(int slot, quint32 keyCode, quint32 modifiers) = 0;
    virtual void ungrab(int slot) = 0;

    // Watches the key that stands in for Fn. Returns how many watchers were installed (0: none).
    virtual int startFnWatch() = 0;
    virtual void stopFnWatch() = 0;

    // The stored key code of a key event's native key code, for the capture of a new combination.
    virtual std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode) = 0;

Q_SIGNALS:
    // A grabbed combination went down or up. Auto-repeat is already removed: one press, one release.
    void grabPressed(int slot);
    void grabReleased(int slot);
    // The Fn stand-in changed state (repeats may come; the manager ignores an unchanged state).
    void fnStateChanged(bool down);
    // Another key went down while the Fn stand-in was held, or was already down when it went down: the
    // stand-in is part of a shortcut this time. Which key it was is neither kept nor told.
    void fnJoined();
};

#pragma once

#include "platform/HotKeyBackend.h"

#include <QHash>
#include <QSet>
#include <bitset>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

// The hot key on X11, on a connection of its own: passive key grabs on the root window for every
// combination of Caps Lock and Num Lock, detectable auto-repeat with repeated presses dropped, and
// Right Ctrl (the stand-in for Fn) watched through XInput2 raw key events without being grabbed. While
// the stand-in is held the other keys are looked at only to tell that one is down.
class X11HotKeyGrabber : public HotKeyBackend {
    Q_OBJECT
public:
    explicit X11HotKeyGrabber(QObject* parent = nullptr);
    ~X11HotKeyGrabber() override;

    int grab(int slot, quint32 keyCode, quint32 modifiers) override;
    void ungrab(int slot) override;
    int startFnWatch() override;
    void stopFnWatch() override;
    std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode) override;

    static constexpr int NoDisplay = -1;
    static constexpr int NoSuchKey = -2;

private:
    struct Combo {
        unsigned int keycode = 0;
        unsigned int modifiers = 0;
        bool operator==(const Combo&) const = default;
    };
    bool ensureDisplay();
    void drainEvents();
    QList<unsigned int> lockCombinations();
    bool comboHeldByOtherSlot(int slot, const Combo& c) const;
    void handleRawKey(bool press, unsigned int keycode);

    _XDisplay* m_display = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, Combo> m_slots;
    QSet<unsigned int> m_downKeycodes;
    bool m_fnWatching = false;
    unsigned int m_fnKeycode = 0;
    bool m_fnHeld = false;
    bool m_fnJoined = false;
    // Which keys are down now, as any client may ask the server (no order, no history): a key held from
    // before makes the stand-in's press part of a shortcut. Kept from the raw events, since by the time
    // they are read the server's answer may already be a later one.
    std::bitset<256> m_keysDown;
    int m_xiOpcode = -1;
};

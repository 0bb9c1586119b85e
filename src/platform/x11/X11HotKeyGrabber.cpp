#include "platform/x11/X11HotKeyGrabber.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeyTable.h"

#include <QSocketNotifier>
#include <QTimer>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

X11HotKeyGrabber::X11HotKeyGrabber(QObject* parent)
    : HotKeyBackend(parent)
{
}

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    if (!m_display)
        return;
    // The notifier goes first, so that it never watches a closed descriptor. Closing the
    // connection makes the server drop its grabs.
    delete m_notifier;
    XCloseDisplay(m_display);
}

// A failed open is not remembered, so the next call tries again.
bool X11HotKeyGrabber::ensureDisplay()
{
    if (m_display)
        return true;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    Bool supported = False;
    // Without this, a held key repeats as release and press pairs, and drainEvents() would take
    // each release for the real one.
    XkbSetDetectableAutoRepeat(m_display, True, &supported);
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeyGrabber::drainEvents);
    return true;
}

// A grab matches the exact modifier state, so each lock state needs its own. Num Lock has no fixed
// modifier and is looked up: found in row 4 it is 1 << 4 = 16, and the result is 0, 2, 16 and 18.
QList<unsigned int> X11HotKeyGrabber::lockCombinations()
{
    unsigned int numLock = 0;
    const KeyCode numCode = XKeysymToKeycode(m_display, XK_Num_Lock);
    if (XModifierKeymap* map = XGetModifierMapping(m_display)) {
        for (int mod = 0; mod < 8 && numCode; ++mod) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[mod * map->max_keypermod + k] == numCode)
                    numLock = 1u << mod;
            }
        }
        XFreeModifiermap(map);
    }
    QList<unsigned int> out { 0, LockMask };
    if (numLock)
        out << numLock << (numLock | LockMask);
    return out;
}

bool X11HotKeyGrabber::comboHeldByOtherSlot(int slot, const Combo& c) const
{
    for (auto it = m_slots.constBegin(); it != m_slots.constEnd(); ++it) {
        if (it.key() != slot && it.value() == c)
            return true;
    }
    return false;
}

// Returns 0, a negative constant, or the positive X error code, such as 10 (BadAccess) when
// another client holds the combination. Display and key are checked before the slot's old
// combination is released, so those two failures leave it in force, while a refused grab leaves
// the slot empty.
int X11HotKeyGrabber::grab(int slot, quint32 keyCode, quint32 modifiers)
{
    if (!ensureDisplay())
        return NoDisplay;
    const auto keysym = X11KeyTable::keysymForKeyCode(keyCode);
    const KeyCode kc = keysym ? XKeysymToKeycode(m_display, *keysym) : 0;
    if (!kc)
        return NoSuchKey;
    const Combo combo { kc, X11KeyTable::xModifiersFor(modifiers) };
    if (m_slots.contains(slot))
        ungrab(slot);
    // The server grab already exists for the other slot; recording this one is enough for
    // drainEvents() to report both.
    if (comboHeldByOtherSlot(slot, combo)) {
        m_slots.insert(slot, combo);
        return 0;
    }
    const Window root = DefaultRootWindow(m_display);
    const QList<unsigned int> locks = lockCombinations();
    int status = 0;
    {
        X11ErrorTrap trap(m_display);
        for (unsigned int lock : locks)
            XGrabKey(m_display, kc, combo.modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
        // XGrabKey has no reply, so a refusal is known only after this round trip.
        status = trap.sync();
    }
    if (status != 0) {
        // Another client holds at least one of the lock variants: release what we did get.
        X11ErrorTrap trap(m_display);
        for (unsigned int lock : locks)
            XUngrabKey(m_display, kc, combo.modifiers | lock, root);
        trap.sync();
        return status;
    }
    m_slots.insert(slot, combo);
    QTimer::singleShot(0, this, &X11HotKeyGrabber::drainEvents);
    return 0;
}

void X11HotKeyGrabber::ungrab(int slot)
{
    const auto it = m_slots.constFind(slot);
    if (it == m_slots.constEnd() || !m_display)
        return;
    // A copy, because removing the entry invalidates the iterator.
    const Combo combo = *it;
    m_slots.remove(slot);
    // Another slot still relies on the server grab, so it stays.
    if (comboHeldByOtherSlot(slot, combo))
        return;
    const Window root = DefaultRootWindow(m_display);
    X11ErrorTrap trap(m_display);
    for (unsigned int lock : lockCombinations())
        XUngrabKey(m_display, combo.keycode, combo.modifiers | lock, root);
    trap.sync();
    // A release of this key that arrives later is then ignored.
    m_downKeycodes.remove(combo.keycode);
}

int X11HotKeyGrabber::startFnWatch()
{
    if (!ensureDisplay())
        return 0;
    int event = 0, error = 0;
    // The opcode is asked for once and identifies XInput2 events in drainEvents(); -1 means not
    // known yet.
    if (m_xiOpcode < 0 && !XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error)) {
        m_xiOpcode = -1;
        return 0;
    }
    // 2.1 and later deliver raw events even while another client grabs the keyboard, so a shortcut that
    // another program grabs still counts as a key joining the stand-in.
    int major = 2, minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success)
        return 0;
    m_fnKeycode = XKeysymToKeycode(m_display, XK_Control_R);
    if (!m_fnKeycode)
        return 0;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask { XIAllMasterDevices, int(sizeof(bits)), bits };
    X11ErrorTrap trap(m_display);
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    if (trap.sync() != 0)
        return 0;
    m_fnWatching = true;
    m_fnHeld = false;
    m_fnJoined = false;
    // Keys already held when the watch begins (their releases come as raw events from now on).
    char keys[32] = {};
    // Read after the events were selected, so no key change falls in between. Each key is one bit:
    // keycode 105 is bit 1 of byte 13.
    XQueryKeymap(m_display, keys);
    m_keysDown.reset();
    for (unsigned int kc = 0; kc < 256; ++kc) {
        if (keys[kc / 8] & (1 << (kc % 8)))
            m_keysDown.set(kc);
    }
    QTimer::singleShot(0, this, &X11HotKeyGrabber::drainEvents);
    return 1;
}

void X11HotKeyGrabber::stopFnWatch()
{
    if (!m_fnWatching || !m_display)
        return;
    // An empty mask cancels the selection. Raw events already queued are skipped once m_fnWatching
    // is false.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask { XIAllMasterDevices, int(sizeof(bits)), bits };
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XFlush(m_display);
    m_fnWatching = false;
    m_fnHeld = false;
}

// For Right Ctrl down, C down, C up, Right Ctrl up this emits fnStateChanged(true), fnJoined() and
// fnStateChanged(false). The state signal comes before the join, also when another key was down
// first.
void X11HotKeyGrabber::handleRawKey(bool press, unsigned int keycode)
{
    // std::bitset::set throws for a position outside its 256 bits.
    if (keycode < 256)
        m_keysDown.set(keycode, press);
    if (keycode != m_fnKeycode) {
        // Only whether some key joined the held stand-in matters, once per hold.
        if (press && m_fnHeld && !m_fnJoined) {
            m_fnJoined = true;
            Q_EMIT fnJoined();
        }
        return;
    }
    if (!press) {
        m_fnHeld = false;
        Q_EMIT fnStateChanged(false);
        return;
    }
    // m_fnJoined stays as it is here, so a repeat cannot cause a second fnJoined() in the same
    // hold.
    if (m_fnHeld) {
        Q_EMIT fnStateChanged(true); // a repeat
        return;
    }
    m_fnHeld = true;
    m_fnJoined = false;
    Q_EMIT fnStateChanged(true);
    // A key held from before (Shift, the other Ctrl) makes this a shortcut as well.
    std::bitset<256> others = m_keysDown;
    others.reset(m_fnKeycode);
    if (others.any()) {
        m_fnJoined = true;
        Q_EMIT fnJoined();
    }
}

std::optional<quint32> X11HotKeyGrabber::keyCodeForNativeKey(quint32 nativeKeyCode)
{
    // A larger value would be cut to eight bits by the KeyCode cast and name another key.
    if (!ensureDisplay() || nativeKeyCode > 255)
        return std::nullopt;
    const KeySym sym = XkbKeycodeToKeysym(m_display, KeyCode(nativeKeyCode), 0, 0);
    if (sym == NoSymbol)
        return std::nullopt;
    return X11KeyTable::keyCodeForKeysym(sym);
}

void X11HotKeyGrabber::drainEvents()
{
    if (!m_display)
        return;
    // Runs until the queue is empty, since events left in it would not wake the notifier again.
    while (XPending(m_display) > 0) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        if (ev.type == KeyPress || ev.type == KeyRelease) {
            const unsigned int kc = ev.xkey.keycode;
            const bool press = ev.type == KeyPress;
            if (press) {
                // Held keys repeat as presses only (detectable auto-repeat): the first one counts.
                if (m_downKeycodes.contains(kc))
                    continue;
                // Drops the lock and button bits, so that all grabbed variants compare equal to
                // the stored combination: Ctrl with Caps Lock and Num Lock on Mod2 is 4 + 2 + 16 =
                // 22, which becomes 4.
                const unsigned int relevant = ev.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
                // Collected before emitting, so a handler that grabs or ungrabs does not change
                // m_slots during the iteration.
                QList<int> hit;
                for (auto it = m_slots.constBegin(); it != m_slots.constEnd(); ++it) {
                    if (it->keycode == kc && it->modifiers == relevant)
                        hit << it.key();
                }
                if (hit.isEmpty())
                    continue;
                m_downKeycodes.insert(kc);
                for (int slot : hit)
                    Q_EMIT grabPressed(slot);
            } else {
                if (!m_downKeycodes.remove(kc))
                    continue;
                // Matched by keycode alone, because the modifiers may be let go before the key.
                for (auto it = m_slots.constBegin(); it != m_slots.constEnd(); ++it) {
                    if (it->keycode == kc)
                        Q_EMIT grabReleased(it.key());
                }
            }
        } else if (ev.type == GenericEvent && ev.xcookie.extension == m_xiOpcode && m_fnWatching) {
            if (XGetEventData(m_display, &ev.xcookie)) {
                const auto* raw = static_cast<const XIRawEvent*>(ev.xcookie.data);
                const int type = ev.xcookie.evtype;
                // Copied out before XFreeEventData, which releases the memory raw points to.
                const unsigned int keycode = unsigned(raw->detail);
                XFreeEventData(m_display, &ev.xcookie);
                if (type == XI_RawKeyPress || type == XI_RawKeyRelease)
                    handleRawKey(type == XI_RawKeyPress, keycode);
            }
        }
    }
}

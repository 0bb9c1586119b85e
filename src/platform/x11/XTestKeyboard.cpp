#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/X11ErrorTrap.h"

#include <QSet>
#include <QThread>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <poll.h>

namespace {

// A client translates a key event with the keyboard map it holds when it handles that event, and it
// fetches a changed map from the server when it handles the change notice, getting whatever the map
// is by then. The notices and keys reach it in order, so the keys after a change come out right as
// long as the map is not changed again before the client has worked through them. Hence the rule:
// after keys were sent, the map changes again (a code lent to another symbol, or the codes given back)
// only once the target has proved that it handled them. A window that takes part in the EWMH ping
// answers a ping after everything queued before it: that answer is the proof.
// A loaded target lags far behind the keys (seen: well over 100 ms for 38 keys), so the proof has no
// deadline short of a target that has stopped answering.
constexpr int kCatchUpTimeoutMs = 5000;

// Targets that cannot be pinged get timed waits instead: a moment after each change, and a pause
// after typing that grows with the number of keys. Measured with Qt targets under Xvfb without load.
constexpr int kMapSettleMs = 50;
constexpr int kSettleMs = 50;
constexpr int kSettlePerKeyMs = 1;

unsigned long keysymForCodePoint(char32_t cp)
{
    if (cp == U'\n' || cp == U'\r')
        return XK_Return;
    if (cp == U'\t')
        return XK_Tab;
    if ((cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff))
        return cp;
    if (cp < 0x20 || cp == 0x7f)
        return NoSymbol;
    return 0x01000000 + cp;
}

} // namespace

XTestKeyboard::XTestKeyboard()
{
    Display* d = m_x.display();
    if (!d || !m_x.hasXTest())
        return;
    XDisplayKeycodes(d, &m_minKeycode, &m_maxKeycode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(d, KeyCode(m_minKeycode), m_maxKeycode - m_minKeycode + 1, &perCode);
    if (!map)
        return;
    for (int kc = m_minKeycode; kc <= m_maxKeycode; ++kc) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            if (map[(kc - m_minKeycode) * perCode + i] != NoSymbol)
                empty = false;
        }
        if (empty)
            m_spare << unsigned(kc);
    }
    XFree(map);
    m_usable = true;
}

XTestKeyboard::~XTestKeyboard()
{
    restoreKeymap();
}

bool XTestKeyboard::waitForModifiersUp(int timeoutMs)
{
    Display* d = m_x.display();
    if (!d)
        return false;
    QSet<unsigned int> modifierCodes;
    if (XModifierKeymap* mm = XGetModifierMapping(d)) {
        for (int i = 0; i < 8 * mm->max_keypermod; ++i) {
            // Caps Lock and Num Lock are latched, not held: they don't change what Ctrl+V means.
            if (i / mm->max_keypermod == LockMapIndex)
                continue;
            const KeyCode kc = mm->modifiermap[i];
            const KeySym sym = kc ? XkbKeycodeToKeysym(d, kc, 0, 0) : NoSymbol;
            if (kc && sym != XK_Num_Lock)
                modifierCodes.insert(kc);
        }
        XFreeModifiermap(mm);
    }
    QElapsedTimer t;
    t.start();
    while (true) {
        char keys[32] = {};
        XQueryKeymap(d, keys);
        bool held = false;
        for (unsigned int kc : modifierCodes) {
            if (keys[kc / 8] & (1 << (kc % 8)))
                held = true;
        }
        if (!held)
            return true;
        if (t.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(10);
    }
}

std::optional<XTestKeyboard::Key> XTestKeyboard::directKey(unsigned long keysym)
{
    Display* d = m_x.display();
    const KeyCode kc = XKeysymToKeycode(d, keysym);
    // A borrowed code still showing an earlier symbol is not the keyboard's own key for it.
    if (!kc || m_touched.contains(kc))
        return std::nullopt;
    XkbStateRec state {};
    XkbGetState(d, XkbUseCoreKbd, &state);
    KeySym lower = 0, upper = 0;
    XConvertCase(keysym, &lower, &upper);
    // With Caps Lock on, a letter comes out in the other case: such letters borrow a code instead.
    if ((state.locked_mods & LockMask) && lower != upper)
        return std::nullopt;
    for (int level = 0; level < 2; ++level) {
        if (XkbKeycodeToKeysym(d, kc, state.group, level) == keysym)
            return Key { kc, level, keysym };
    }
    return std::nullopt;
}

bool XTestKeyboard::pressPaste(bool shift)
{
    Display* d = m_x.display();
    if (!m_usable)
        return false;
    const unsigned int ctrl = XKeysymToKeycode(d, XK_Control_L);
    const unsigned int shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    const unsigned int v = XKeysymToKeycode(d, XK_v);
    if (!ctrl || !v || (shift && !shiftKey))
        return false;
    XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(d, v, True, CurrentTime);
    XTestFakeKeyEvent(d, v, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftKey, False, CurrentTime);
    XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    XSync(d, False);
    return true;
}

void XTestKeyboard::applyMappings(const QList<unsigned int>& codes)
{
    // One XKB request for all the codes: the target gets one change notice and one consistent map,
    // and each code gets an explicit type (one level, or two levels that Caps Lock leaves alone).
    // Changing codes one core request at a time was seen to leave a target with the old map for good.
    if (codes.isEmpty())
        return;
    Display* d = m_x.display();
    // Actions too: changing a key's types may resize its actions, which needs them present.
    XkbDescPtr xkb = XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd);
    if (!xkb)
        return;
    XkbMapChangesRec changes {};
    for (unsigned int kc : codes) {
        // A code given back keeps one empty level: no symbol, as it was.
        const auto syms = m_codeSyms.value(kc, { NoSymbol, NoSymbol });
        const bool twoLevels = syms.second != NoSymbol;
        int types[XkbNumKbdGroups] = { twoLevels ? XkbTwoLevelIndex : XkbOneLevelIndex };
        if (XkbChangeTypesOfKey(xkb, int(kc), 1, XkbGroup1Mask, types, &changes) != Success)
            continue;
        KeySym* out = XkbResizeKeySyms(xkb, int(kc), twoLevels ? 2 : 1);
        if (!out)
            continue;
        out[0] = syms.first;
        if (twoLevels)
            out[1] = syms.second;
    }
    const auto [lo, hi] = std::minmax_element(codes.begin(), codes.end());
    changes.changed |= XkbKeySymsMask;
    changes.first_key_sym = KeyCode(*lo);
    changes.num_key_syms = *hi - *lo + 1;
    XkbChangeMap(d, xkb, &changes);
    XkbFreeKeyboard(xkb, 0, True);
}

void XTestKeyboard::settleSinceTyping(int ms)
{
    if (!m_lastTyping.isValid())
        return;
    const qint64 left = ms - m_lastTyping.elapsed();
    if (left > 0)
        QThread::msleep(quint64(left));
}

std::optional<unsigned long> XTestKeyboard::focusedPingWindow()
{
    Display* d = m_x.display();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // Keys then go to the window under the pointer, which is not worth chasing.
    if (focus == None || focus == PointerRoot)
        return std::nullopt;
    if (m_pingFocus && *m_pingFocus == focus)
        return m_pingWindow;
    // The focus may sit on a child of the application's window; the protocols are on the top one.
    X11ErrorTrap trap(d);
    const Window root = DefaultRootWindow(d);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    std::optional<unsigned long> found;
    for (Window w = focus; w && w != root && !found;) {
        Atom* protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(d, w, &protocols, &count)) {
            for (int i = 0; i < count; ++i) {
                if (protocols[i] == ping)
                    found = w;
            }
            XFree(protocols);
        }
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &rootReturn, &parent, &children, &n))
            break;
        if (children)
            XFree(children);
        w = parent;
    }
    if (trap.sync() != 0)
        found.reset();
    m_pingFocus = focus;
    m_pingWindow = found;
    return found;
}

bool XTestKeyboard::ping(unsigned long window, int timeoutMs)
{
    Display* d = m_x.display();
    const Window root = DefaultRootWindow(d);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    // The answer carries our number back in place of a timestamp; 31 bits keep it clear of sign extension.
    const unsigned long token = ++m_pingSerial & 0x7fffffffUL;
    {
        X11ErrorTrap trap(d);
        // The answer goes to the root window, under one of these masks depending on the toolkit (Qt:
        // structure, GTK: substructure); selected before the ping goes out, it cannot be missed.
        XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
        XEvent ev {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = protocols;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(ping);
        ev.xclient.data.l[1] = long(token);
        ev.xclient.data.l[2] = long(window);
        XSendEvent(d, window, False, NoEventMask, &ev);
        if (trap.sync() != 0) {
            XSelectInput(d, root, NoEventMask);
            return false;
        }
    }
    QElapsedTimer t;
    t.start();
    bool answered = false;
    while (!answered) {
        while (!answered && XPending(d) > 0) {
            XEvent ev;
            XNextEvent(d, &ev);
            answered = ev.type == ClientMessage && ev.xclient.message_type == protocols && ev.xclient.format == 32
                && (static_cast<unsigned long>(ev.xclient.data.l[0]) & 0xffffffffUL) == ping
                && (static_cast<unsigned long>(ev.xclient.data.l[1]) & 0xffffffffUL) == token;
        }
        const qint64 left = timeoutMs - t.elapsed();
        if (answered || left <= 0)
            break;
        pollfd p { ConnectionNumber(d), POLLIN, 0 };
        poll(&p, 1, int(left));
    }
    XSelectInput(d, root, NoEventMask);
    XFlush(d);
    return answered;
}

void XTestKeyboard::waitForTargetToCatchUp()
{
    if (m_typedSinceChange == 0)
        return;
    bool proved = !m_typedIntoUnpingable;
    for (unsigned long w : std::as_const(m_typedInto)) {
        if (proved && !ping(w, kCatchUpTimeoutMs)) {
            qWarning("XTestKeyboard: the target window did not answer a ping; falling back to a timed wait");
            proved = false;
        }
    }
    if (!proved)
        settleSinceTyping(kSettleMs + kSettlePerKeyMs * m_typedSinceChange);
    m_typedInto.clear();
    m_typedIntoUnpingable = false;
    m_typedSinceChange = 0;
}

void XTestKeyboard::typeKeys(const QList<Key>& keys)
{
    if (keys.isEmpty())
        return;
    Display* d = m_x.display();
    if (const auto w = focusedPingWindow())
        m_typedInto.insert(*w);
    else
        m_typedIntoUnpingable = true;
    const unsigned int shift = XKeysymToKeycode(d, XK_Shift_L);
    for (const Key& k : keys) {
        const bool shifted = k.level == 1 && shift;
        if (shifted)
            XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, k.keycode, True, CurrentTime);
        XTestFakeKeyEvent(d, k.keycode, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
    XSync(d, False);
    m_lastTyping.start();
    m_typedSinceChange += int(keys.size());
}

std::optional<XTestKeyboard::Key> XTestKeyboard::borrowSlot(unsigned long keysym)
{
    KeySym lower = 0, upper = 0;
    XConvertCase(keysym, &lower, &upper);
    // The first level of a free code first; then second levels, never beside the symbol's other case
    // (such a pair would make the key follow Caps Lock).
    for (unsigned int kc : std::as_const(m_spare)) {
        if (!m_codeSyms.contains(kc)) {
            m_codeSyms.insert(kc, { keysym, NoSymbol });
            return Key { kc, 0, keysym };
        }
    }
    for (unsigned int kc : std::as_const(m_spare)) {
        auto& syms = m_codeSyms[kc];
        if (syms.second != NoSymbol)
            continue;
        KeySym l0 = 0, u0 = 0;
        XConvertCase(syms.first, &l0, &u0);
        if (l0 == lower && u0 == upper && lower != upper)
            continue;
        syms.second = keysym;
        return Key { kc, 1, keysym };
    }
    return std::nullopt;
}

void XTestKeyboard::loadRound()
{
    // Codes are lent out in rounds: everything the coming text needs, as far as the codes go, in one
    // change of the map, so the target catches up once per round rather than once per character.
    waitForTargetToCatchUp();
    m_assigned.clear();
    m_codeSyms.clear();
    QSet<unsigned int> changed;
    for (qsizetype i = m_cursor; i < m_upcoming.size(); ++i) {
        const unsigned long sym = keysymForCodePoint(m_upcoming.at(i));
        if (sym == NoSymbol || m_assigned.contains(sym) || directKey(sym))
            continue;
        const auto key = borrowSlot(sym);
        if (!key)
            break;
        m_assigned.insert(sym, *key);
        m_touched.insert(key->keycode);
        changed.insert(key->keycode);
    }
    if (changed.isEmpty())
        return;
    {
        X11ErrorTrap trap(m_x.display());
        applyMappings(changed.values());
        trap.sync();
    }
    // A target that answers pings fetches the map when it handles the notice, which it does before the
    // keys that follow: they need no head start. Any other target gets a moment to read the map.
    if (!focusedPingWindow())
        QThread::msleep(kMapSettleMs);
}

void XTestKeyboard::preload(const QString& text)
{
    if (!m_usable)
        return;
    m_upcoming = text.toUcs4();
    m_cursor = 0;
    loadRound();
}

bool XTestKeyboard::typeText(const QString& text)
{
    if (!m_usable)
        return false;
    const QList<uint> chars = text.toUcs4();
    // Text that was not announced with preload() (or differs from it) becomes the coming text itself.
    if (m_upcoming.mid(m_cursor, chars.size()) != chars) {
        m_upcoming = chars;
        m_cursor = 0;
    }
    QList<Key> pending;
    for (uint cp : chars) {
        const unsigned long sym = keysymForCodePoint(cp);
        if (sym != NoSymbol) {
            std::optional<Key> key = directKey(sym);
            if (!key && !m_assigned.contains(sym)) {
                typeKeys(pending);
                pending.clear();
                loadRound();
                if (!m_assigned.contains(sym))
                    return false; // no spare code at all
            }
            pending.append(key ? *key : m_assigned.value(sym));
        }
        ++m_cursor;
    }
    typeKeys(pending);
    return true;
}

void XTestKeyboard::restoreKeymap()
{
    if (m_touched.isEmpty() || !m_x.display())
        return;
    // Given back only once the target has typed every key with the map that lent them.
    waitForTargetToCatchUp();
    m_codeSyms.clear();
    X11ErrorTrap trap(m_x.display());
    applyMappings(m_touched.values());
    trap.sync();
    m_touched.clear();
    m_assigned.clear();
    m_upcoming.clear();
    m_cursor = 0;
}

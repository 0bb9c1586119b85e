#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/X11ErrorTrap.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <poll.h>

namespace {

// Clients read a changed keyboard map some time after the change notice, not in step with the key
// events behind it: keys that arrive before the new map is read come out as nothing. So keys wait a
// moment after each change, and a key code is not remapped again (or given back) until the target has
// had time to read the map its earlier presses were typed with.
// Measured with Qt targets under Xvfb: 20 ms after a change still lost the first keys now and then
// (reading the map compiles a keymap), 50 ms did not. A Qt field works through the keys sent before
// a change at well over a key per millisecond (500 keys in about 300 ms); a millisecond a key is allowed.
constexpr int kMapSettleMs = 50;
constexpr int kSettleMs = 50;
constexpr int kSettlePerKeyMs = 1;
// A busy target can lag far behind those times, and then reads a later map for the keys sent before
// it. Where the target answers the window manager's ping (_NET_WM_PING: Qt and GTK do), its answer
// tells that every earlier event, the keys included, has been handled, so nothing is changed before.
constexpr int kPingTimeoutMs = 2000;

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

void XTestKeyboard::settleTarget()
{
    // The focus may have moved on since the keys went out: the windows that got them are asked.
    bool answered = m_typedSinceChange > 0 && !m_typedInto.isEmpty();
    for (auto it = m_typedInto.cbegin(); answered && it != m_typedInto.cend(); ++it)
        answered = pingWindow(it.key(), it.value(), kPingTimeoutMs);
    m_typedInto.clear();
    if (!answered)
        settleSinceTyping(kSettleMs + kSettlePerKeyMs * m_typedSinceChange);
}

bool XTestKeyboard::pingWindow(unsigned long window, qint64 pid, int timeoutMs)
{
    Display* d = m_x.display();
    // Our own windows are served by the thread that may be the one waiting here.
    if (!d || !window || pid == QCoreApplication::applicationPid())
        return false;
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    bool answersPings = false;
    {
        X11ErrorTrap trap(d);
        Atom* list = nullptr;
        int count = 0;
        if (XGetWMProtocols(d, window, &list, &count)) {
            for (int i = 0; i < count; ++i)
                answersPings |= list[i] == ping;
            XFree(list);
        }
        if (trap.sync() != 0)
            return false;
    }
    if (!answersPings)
        return false;

    // The answer goes to the root window for whoever listens there (Qt sends it to structure, GTK to
    // substructure listeners).
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    const long serial = ++m_pingSerial;
    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = long(ping);
    request.xclient.data.l[1] = serial;
    request.xclient.data.l[2] = long(window);
    {
        X11ErrorTrap trap(d);
        XSendEvent(d, window, False, NoEventMask, &request);
        if (trap.sync() != 0) {
            XSelectInput(d, root, NoEventMask);
            return false;
        }
    }
    bool answered = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        while (!answered && XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            answered = e.type == ClientMessage && e.xclient.message_type == protocols
                && e.xclient.data.l[0] == long(ping) && e.xclient.data.l[1] == serial
                && e.xclient.data.l[2] == long(window);
        }
        if (!answered) {
            pollfd fd { ConnectionNumber(d), POLLIN, 0 };
            poll(&fd, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 50)));
        }
    }
    XSelectInput(d, root, NoEventMask);
    XSync(d, True); // drops the root window's other events
    return answered;
}

void XTestKeyboard::typeKeys(const QList<Key>& keys)
{
    if (keys.isEmpty())
        return;
    Display* d = m_x.display();
    // The keys go to the window that has the focus now.
    if (const auto target = m_x.activeWindow())
        m_typedInto.insert(target->windowId, target->pid);
    else
        m_typedInto.insert(0, 0); // unknown: the timed wait decides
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
    // change of the map. A code changed twice in quick succession (one level, then the other) was
    // seen to type nothing.
    if (m_typedSinceChange > 0 || !m_codeSyms.isEmpty()) {
        settleTarget();
        m_assigned.clear();
        m_codeSyms.clear();
    }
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
    m_typedSinceChange = 0;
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
    settleTarget();
    m_codeSyms.clear();
    X11ErrorTrap trap(m_x.display());
    applyMappings(m_touched.values());
    trap.sync();
    m_touched.clear();
    m_assigned.clear();
    m_typedSinceChange = 0;
    m_upcoming.clear();
    m_cursor = 0;
}

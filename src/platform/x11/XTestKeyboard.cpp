#include "platform/x11/XTestKeyboard.h"

#include "platform/x11/X11ErrorTrap.h"

#include <QSet>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// After the map changes, a client reads the new map when it handles the change notice; a key code
// must not be remapped again (or given back) before that, or its earlier presses read the wrong symbol.
constexpr int kSettleMs = 25;
constexpr int kRestoreSettleMs = 60;
constexpr int kSymsPerCode = 4; // two groups of two levels, all the same symbol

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

unsigned int XTestKeyboard::directKeycode(unsigned long keysym)
{
    Display* d = m_x.display();
    const KeyCode kc = XKeysymToKeycode(d, keysym);
    if (!kc)
        return 0;
    XkbStateRec state {};
    XkbGetState(d, XkbUseCoreKbd, &state);
    if (XkbKeycodeToKeysym(d, kc, state.group, 0) != keysym)
        return 0;
    // With Caps Lock on, a letter's first level comes out in the other case.
    if (state.locked_mods & LockMask) {
        KeySym lower = 0, upper = 0;
        XConvertCase(keysym, &lower, &upper);
        if (lower != upper)
            return 0;
    }
    return kc;
}

bool XTestKeyboard::pressPaste(bool shift)
{
    Display* d = m_x.display();
    if (!m_usable)
        return false;
    const unsigned int ctrl = XKeysymToKeycode(d, XK_Control_L);
    const unsigned int shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    unsigned int v = XKeysymToKeycode(d, XK_v);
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

void XTestKeyboard::applyMapping(unsigned int keycode, unsigned long keysym)
{
    KeySym syms[kSymsPerCode];
    for (KeySym& s : syms)
        s = keysym;
    XChangeKeyboardMapping(m_x.display(), int(keycode), kSymsPerCode, syms, 1);
}

void XTestKeyboard::settleSinceTyping(int ms)
{
    if (!m_lastTyping.isValid())
        return;
    const qint64 left = ms - m_lastTyping.elapsed();
    if (left > 0)
        QThread::msleep(quint64(left));
}

void XTestKeyboard::flush(QList<Key>& pending, QHash<unsigned int, unsigned long>& changes)
{
    Display* d = m_x.display();
    if (!changes.isEmpty()) {
        X11ErrorTrap trap(d);
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            applyMapping(it.key(), it.value());
        trap.sync();
        changes.clear();
    }
    for (const Key& k : pending) {
        XTestFakeKeyEvent(d, k.keycode, True, CurrentTime);
        XTestFakeKeyEvent(d, k.keycode, False, CurrentTime);
    }
    if (!pending.isEmpty()) {
        XSync(d, False);
        m_lastTyping.start();
    }
    pending.clear();
}

bool XTestKeyboard::typeText(const QString& text)
{
    if (!m_usable)
        return false;
    QList<Key> pending;
    QHash<unsigned int, unsigned long> changes;
    for (char32_t cp : text.toUcs4()) {
        const unsigned long sym = keysymForCodePoint(cp);
        if (sym == NoSymbol)
            continue;
        unsigned int kc = directKeycode(sym);
        if (!kc)
            kc = m_assigned.value(sym, 0);
        if (!kc) {
            // A fresh spare code first: adding a code never disturbs keys already typed.
            for (unsigned int candidate : std::as_const(m_spare)) {
                if (!m_borrowed.contains(candidate)) {
                    kc = candidate;
                    break;
                }
            }
            if (!kc) {
                if (m_spare.isEmpty())
                    return false;
                // Every spare code is lent. Type what waits, let the target read the map it was typed
                // with, then take all the codes back for the next characters at once.
                flush(pending, changes);
                settleSinceTyping(kSettleMs);
                m_assigned.clear();
                m_borrowed.clear();
                kc = m_spare.first();
            }
            m_assigned.insert(sym, kc);
            m_borrowed.insert(kc, sym);
            m_touched.insert(kc);
            changes.insert(kc, sym);
        }
        pending.append({ kc, sym });
    }
    flush(pending, changes);
    return true;
}

void XTestKeyboard::restoreKeymap()
{
    if (m_touched.isEmpty() || !m_x.display())
        return;
    settleSinceTyping(kRestoreSettleMs);
    X11ErrorTrap trap(m_x.display());
    for (unsigned int kc : std::as_const(m_touched))
        applyMapping(kc, NoSymbol);
    trap.sync();
    m_touched.clear();
    m_borrowed.clear();
    m_assigned.clear();
}

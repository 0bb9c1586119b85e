#pragma once

// Key presses as a person makes them, sent through XTest on the test's own X connection, and the
// preferences that choose the hot key. Shared by the hot-key tests that run against a real X server.
#include "common/Preferences.h"

#include <QString>
#include <QtGlobal>
// Qt's headers first: Xlib's macros (KeyPress, FocusIn, None) would break them.
#include <QtTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <initializer_list>
#include <iterator>

class FakeKeyboard {
public:
    FakeKeyboard()
        : m_dpy(XOpenDisplay(nullptr))
    {
    }
    ~FakeKeyboard()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    FakeKeyboard(const FakeKeyboard&) = delete;
    FakeKeyboard& operator=(const FakeKeyboard&) = delete;

    bool isOpen() const { return m_dpy; }
    Display* display() const { return m_dpy; }

    // One key going down or up; the server has it when this returns, so keys arrive in call order.
    void key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, sym), down, CurrentTime);
        XSync(m_dpy, False);
    }
    // The keys pressed in order and released in reverse order.
    void chord(std::initializer_list<KeySym> keys)
    {
        for (KeySym k : keys)
            key(k, true);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            key(*it, false);
    }

    // A key combination as the hot key, in its stored form (virtual key code, modifier mask).
    static void useHotKeyCombination(quint32 keyCode, quint32 modifiers)
    {
        Preferences& p = Preferences::shared();
        p.setValue(QStringLiteral("hotkey.useFn"), false);
        p.setValue(QStringLiteral("hotkey.keyCode"), double(keyCode));
        p.setValue(QStringLiteral("hotkey.modifiers"), double(modifiers));
    }
    // Back to a fresh installation's hot key (the Fn stand-in) and mode (toggle).
    static void clearHotKeyPreferences()
    {
        for (const char* k : { "hotkey.mode", "hotkey.useFn", "hotkey.keyCode", "hotkey.modifiers" })
            Preferences::shared().remove(QString::fromLatin1(k));
    }

private:
    Display* m_dpy;
};

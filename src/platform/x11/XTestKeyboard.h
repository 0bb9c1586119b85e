#pragma once

#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Synthetic keys through XTest, on a connection of its own (use it from one thread at a time).
// Characters already on the keyboard map are typed with their key; any other character borrows a
// spare key code (one with no symbols) remapped to its keysym. Borrowed codes are reused
// in one sweep when they run out, and given back when the keyboard is destroyed or restoreKeymap() runs.
class XTestKeyboard {
public:
    XTestKeyboard();
    ~XTestKeyboard();

    bool isUsable() const { return m_usable; }
    X11Connection& connection() { return m_x; }

    // Waits until no modifier key is held (a held Alt would turn Ctrl+V into Ctrl+Alt+V). False after
    // `timeoutMs` with a modifier still down.
    bool waitForModifiersUp(int timeoutMs);
    // Ctrl+V (Ctrl+Shift+V with `shift`) to the focused window.
    bool pressPaste(bool shift);
    // Types the characters of `text` in order. False when a character has no key and no spare code
    // is left for it.
    bool typeText(const QString& text);
    // Gives every borrowed key code back (after a short wait, so the target has read the map it typed with).
    void restoreKeymap();

    int spareKeyCodeCount() const { return int(m_spare.size()); }

private:
    struct Key {
        unsigned int keycode;
        unsigned long keysym;
    };
    unsigned int directKeycode(unsigned long keysym);
    void flush(QList<Key>& pending, QHash<unsigned int, unsigned long>& changes);
    void applyMapping(unsigned int keycode, unsigned long keysym);
    void settleSinceTyping(int ms);

    X11Connection m_x;
    bool m_usable = false;
    int m_minKeycode = 8;
    int m_maxKeycode = 255;
    QList<unsigned int> m_spare;
    QHash<unsigned long, unsigned int> m_assigned; // keysym → borrowed key code
    QHash<unsigned int, unsigned long> m_borrowed; // borrowed key code → keysym
    QSet<unsigned int> m_touched; // every code remapped since the last restore
    QElapsedTimer m_lastTyping;
};

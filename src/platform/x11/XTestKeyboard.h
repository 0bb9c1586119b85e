#pragma once

#include "platform/x11/X11Connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Synthetic keys through XTest, on a connection of its own (use it from one thread at a time).
// Characters already on the keyboard map are typed with their key (and Shift for the second level);
// any other character borrows one of the two levels of a spare key code (one with no symbols), in
// rounds: one change of the map serves as much of the coming text as the codes hold. Codes are given
// back when the keyboard is destroyed or restoreKeymap() runs.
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
    // Lends codes to the characters of `text` that will need them, in one change of the map.
    void preload(const QString& text);
    // Gives every borrowed key code back (after a short wait, so the target has read the map it typed with).
    void restoreKeymap();

    int spareKeyCodeCount() const { return int(m_spare.size()); }

private:
    struct Key {
        unsigned int keycode;
        int level; // 0, or 1 (typed with Shift)
        unsigned long keysym;
    };
    std::optional<Key> directKey(unsigned long keysym);
    std::optional<Key> borrowSlot(unsigned long keysym);
    void typeKeys(const QList<Key>& keys);
    void loadRound();
    void applyMappings(const QList<unsigned int>& codes);
    void settleSinceTyping(int ms);
    // Waits until every window keys went to has handled them (or the time given by settleSinceTyping()
    // where it cannot tell).
    void settleTarget();
    bool pingWindow(unsigned long window, qint64 pid, int timeoutMs);

    X11Connection m_x;
    bool m_usable = false;
    int m_minKeycode = 8;
    int m_maxKeycode = 255;
    QList<unsigned int> m_spare;
    QHash<unsigned long, Key> m_assigned; // keysym → borrowed code and level
    QHash<unsigned int, QPair<unsigned long, unsigned long>> m_codeSyms; // borrowed code → its two levels
    QSet<unsigned int> m_touched; // every code remapped since the last restore
    QElapsedTimer m_lastTyping;
    int m_typedSinceChange = 0;
    long m_pingSerial = 0;
    QHash<unsigned long, qint64> m_typedInto; // the windows keys went to since the last settling, and their processes
    QList<uint> m_upcoming; // the text being typed, as announced or as given
    qsizetype m_cursor = 0;
};

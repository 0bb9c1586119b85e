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
// rounds: one change of the map serves as much of the coming text as the codes hold. The map changes
// again (next round, or the codes given back) only after the target proved, by answering a ping, that
// it handled the keys typed so far. Codes are given back when the keyboard is destroyed or
// restoreKeymap() runs.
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
    // Gives every borrowed key code back, once the target has handled the keys typed with them.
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
    // The window (the focus or its ancestor) that answers _NET_WM_PING, if any.
    std::optional<unsigned long> focusedPingWindow();
    // Pings `window` and waits for its answer; false on no answer within `timeoutMs`.
    bool ping(unsigned long window, int timeoutMs);
    // Returns once every window that got keys since the last change handled them (or after a timed
    // wait where that cannot be proved).
    void waitForTargetToCatchUp();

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
    QSet<unsigned long> m_typedInto; // windows that got keys since the last change and answer pings
    bool m_typedIntoUnpingable = false; // keys went where no ping can reach
    std::optional<unsigned long> m_pingFocus; // the focus window focusedPingWindow() last looked at
    std::optional<unsigned long> m_pingWindow;
    unsigned long m_pingSerial = 0;
    QList<uint> m_upcoming; // the text being typed, as announced or as given
    qsizetype m_cursor = 0;
};

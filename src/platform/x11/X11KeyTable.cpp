/*
 * Translates stored key codes and modifier masks to X11 values, and keysyms back to key codes,
 * without a display connection. Both key lookups scan the same constant table, in which no code
 * and no keysym occurs twice, so a listed key survives the way there and back. Turning a keysym
 * into a keycode of the actual keyboard is left to the caller.
 */
#include "platform/x11/X11KeyTable.h"

#include "platform/HotKeyModifiers.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <array>

namespace {

// One key in both notations; keypad keys have entries of their own, so 18 is XK_1 and 83 is
// XK_KP_1.
struct Entry {
    quint32 keyCode;
    unsigned long keysym;
};

// Stored key codes follow the ANSI keyboard's virtual codes; X names the same keys by keysym.
constexpr std::array kTable {
    Entry { 0, XK_a },
    Entry { 1, XK_s },
    Entry { 2, XK_d },
    Entry { 3, XK_f },
    Entry { 4, XK_h },
    Entry { 5, XK_g },
    Entry { 6, XK_z },
    Entry { 7, XK_x },
    Entry { 8, XK_c },
    Entry { 9, XK_v },
    Entry { 11, XK_b },
    Entry { 12, XK_q },
    Entry { 13, XK_w },
    Entry { 14, XK_e },
    Entry { 15, XK_r },
    Entry { 16, XK_y },
    Entry { 17, XK_t },
    Entry { 18, XK_1 },
    Entry { 19, XK_2 },
    Entry { 20, XK_3 },
    Entry { 21, XK_4 },
    Entry { 22, XK_6 },
    Entry { 23, XK_5 },
    Entry { 24, XK_equal },
    Entry { 25, XK_9 },
    Entry { 26, XK_7 },
    Entry { 27, XK_minus },
    Entry { 28, XK_8 },
    Entry { 29, XK_0 },
    Entry { 30, XK_bracketright },
    Entry { 31, XK_o },
    Entry { 32, XK_u },
    Entry { 33, XK_bracketleft },
    Entry { 34, XK_i },
    Entry { 35, XK_p },
    Entry { 36, XK_Return },
    Entry { 37, XK_l },
    Entry { 38, XK_j },
    Entry { 39, XK_apostrophe },
    Entry { 40, XK_k },
    Entry { 41, XK_semicolon },
    Entry { 42, XK_backslash },
    Entry { 43, XK_comma },
    Entry { 44, XK_slash },
    Entry { 45, XK_n },
    Entry { 46, XK_m },
    Entry { 47, XK_period },
    Entry { 48, XK_Tab },
    Entry { 49, XK_space },
    Entry { 50, XK_grave },
    Entry { 51, XK_BackSpace },
    Entry { 53, XK_Escape },
    Entry { 65, XK_KP_Decimal },
    Entry { 67, XK_KP_Multiply },
    Entry { 69, XK_KP_Add },
    Entry { 71, XK_Clear },
    Entry { 75, XK_KP_Divide },
    Entry { 76, XK_KP_Enter },
    Entry { 78, XK_KP_Subtract },
    Entry { 81, XK_KP_Equal },
    Entry { 82, XK_KP_0 },
    Entry { 83, XK_KP_1 },
    Entry { 84, XK_KP_2 },
    Entry { 85, XK_KP_3 },
    Entry { 86, XK_KP_4 },
    Entry { 87, XK_KP_5 },
    Entry { 88, XK_KP_6 },
    Entry { 89, XK_KP_7 },
    Entry { 91, XK_KP_8 },
    Entry { 92, XK_KP_9 },
    Entry { 96, XK_F5 },
    Entry { 97, XK_F6 },
    Entry { 98, XK_F7 },
    Entry { 99, XK_F3 },
    Entry { 100, XK_F8 },
    Entry { 101, XK_F9 },
    Entry { 103, XK_F11 },
    Entry { 105, XK_F13 },
    Entry { 107, XK_F14 },
    Entry { 109, XK_F10 },
    Entry { 111, XK_F12 },
    Entry { 113, XK_F15 },
    Entry { 114, XK_Insert },
    Entry { 115, XK_Home },
    Entry { 116, XK_Prior },
    Entry { 117, XK_Delete },
    Entry { 118, XK_F4 },
    Entry { 119, XK_End },
    Entry { 120, XK_F2 },
    Entry { 121, XK_Next },
    Entry { 122, XK_F1 },
    Entry { 123, XK_Left },
    Entry { 124, XK_Right },
    Entry { 125, XK_Down },
    Entry { 126, XK_Up },
};

} // namespace

namespace X11KeyTable {

// Codes without an entry, such as 10 or 52, give nullopt. Zero cannot serve as the failure value,
// because it is the code of XK_a.
std::optional<unsigned long> keysymForKeyCode(quint32 keyCode)
{
    for (const Entry& e : kTable) {
        if (e.keyCode == keyCode)
            return e.keysym;
    }
    return std::nullopt;
}

std::optional<quint32> keyCodeForKeysym(unsigned long keysym)
{
    // The table lists letters in lower case only. XK_Q (0x51) moves up by 0x20 to XK_q (0x71) and
    // yields 12.
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    for (const Entry& e : kTable) {
        if (e.keysym == keysym)
            return e.keyCode;
    }
    return std::nullopt;
}

// X11HotKeyGrabber passes the result to XGrabKey and later compares it with the event's state,
// reduced to these same four masks. A modifier added here must be added to that reduction too, or
// its presses never match. Control with Command gives 4 | 64 = 68.
unsigned int xModifiersFor(quint32 modifiers)
{
    unsigned int state = 0;
    if (modifiers & HotKeyModifiers::Control)
        state |= ControlMask;
    if (modifiers & HotKeyModifiers::Option)
        state |= Mod1Mask;
    if (modifiers & HotKeyModifiers::Shift)
        state |= ShiftMask;
    if (modifiers & HotKeyModifiers::Command)
        state |= Mod4Mask;
    return state;
}

} // namespace X11KeyTable

#pragma once

#include <QtGlobal>
#include <optional>

// The one translation between the stored hot-key values (virtual key codes and modifier masks of the
// form the preferences keep) and X11 keysyms and modifier masks.
namespace X11KeyTable {

// The keysym (unshifted, as on the first level of a US keyboard) of a stored key code.
std::optional<unsigned long> keysymForKeyCode(quint32 keyCode);
// The stored key code of a keysym; upper-case letters count as their key.
std::optional<quint32> keyCodeForKeysym(unsigned long keysym);

// Stored mask → X modifier state: Control → ControlMask, Option → Mod1 (Alt), Shift → ShiftMask,
// Command → Mod4 (Super). Other bits are dropped.
unsigned int xModifiersFor(quint32 modifiers);
// X modifier state → stored mask (locks and other modifiers are ignored).

} // namespace X11KeyTable

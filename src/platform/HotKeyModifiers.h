#pragma once

#include <QtGlobal>

// Bits of the stored hot-key modifier mask ("hotkey.modifiers").
namespace HotKeyModifiers {

constexpr quint32 Command = 256;
constexpr quint32 Shift = 512;
constexpr quint32 Option = 2048;
constexpr quint32 Control = 4096;

} // namespace HotKeyModifiers

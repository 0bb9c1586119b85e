#pragma once

#include "platform/ActiveWindow.h"

#include <QString>

// Applications that need their own delivery, recognised by WM_CLASS (class or instance, any case),
// which stands in for an application identifier on X11.
namespace DeliveryRules {

// Terminal emulators paste with Ctrl+Shift+V (Ctrl+V sends a control character to the shell).
bool isTerminal(const ActiveWindow& app);
// The desktop messenger whose input takes neither accessibility insertion nor text on key release.
bool isTelegram(const ActiveWindow& app);
// The messenger with the "ru.oneme.desktop" identifier: keys only, paced, and a focused window counts.
bool isOneMe(const ActiveWindow& app);
// The name shown in log lines for the application (its WM_CLASS class, else its instance).
QString displayName(const ActiveWindow& app);

} // namespace DeliveryRules

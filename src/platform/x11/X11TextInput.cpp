/*
 * Enters text through the accessibility bus or as XTest keys. One XTestKeyboard serves the whole
 * object: prepare() lends it keycodes for the coming text, and the destructor gives them back.
 */
#include "platform/x11/X11TextInput.h"

#include "platform/atspi/AtspiClient.h"

#include <QThread>

X11TextInput::X11TextInput() = default;

X11TextInput::~X11TextInput()
{
    m_keyboard.restoreKeymap();
}

void X11TextInput::prepare(const QString& text)
{
    m_keyboard.preload(text);
}

bool X11TextInput::isFrontmost(const ActiveWindow& target)
{
    const auto active = m_keyboard.connection().activeWindow();
    // Without an active window the target counts as not frontmost.
    return active && active->windowId == target.windowId;
}

bool X11TextInput::insertThroughAccessibility(const ActiveWindow& target, const QString& text)
{
    AtspiClient atspi;
    return atspi.isAvailable() && atspi.insertText(target.pid, text);
}

bool X11TextInput::postChunk(const QString& chunk, bool)
{
    if (!m_keyboard.isUsable())
        return false;
    // Only the first chunk waits, for at most 1000 ms.
    if (!m_modifiersChecked) {
        // Keys typed while the user still holds a modifier would become shortcuts in the target.
        m_keyboard.waitForModifiersUp(1000);
        m_modifiersChecked = true;
    }
    return m_keyboard.typeText(chunk);
}

void X11TextInput::pause(int ms)
{
    QThread::msleep(quint64(ms));
}

#pragma once

#include "platform/TextInputBackend.h"
#include "platform/x11/XTestKeyboard.h"

// Direct input on X11: the accessibility bus (AT-SPI2) for the focused editable text, XTest keys
// otherwise. Made and used on the direct-input worker thread.
class X11TextInput : public TextInputBackend {
public:
    X11TextInput();
    ~X11TextInput() override;

    void prepare(const QString& text) override;
    bool isFrontmost(const ActiveWindow& target) override;
    bool insertThroughAccessibility(const ActiveWindow& target, const QString& text) override;
    bool postChunk(const QString& chunk, bool keyUpCarriesText) override;
    void pause(int ms) override;

private:
    XTestKeyboard m_keyboard;
    bool m_modifiersChecked = false;
};

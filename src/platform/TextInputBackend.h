#pragma once

#include "platform/ActiveWindow.h"

#include <QString>

// What direct input needs of the desktop, for one insertion (used from one thread). The X11 back end
// uses the accessibility bus and XTest; TestTextInput records what it would have typed.
class TextInputBackend {
public:
    virtual ~TextInputBackend() = default;

    // Called once with the whole text before its first chunk, so a back end can prepare its keys.
    virtual void prepare(const QString& text) { }
    // Whether the target is still the active window.
    virtual bool isFrontmost(const ActiveWindow& target) = 0;
    // Replaces the selection of the target's focused editable text with `text`; false when that is not
    // possible (no accessibility bus, nothing editable focused, the call refused).
    virtual bool insertThroughAccessibility(const ActiveWindow& target, const QString& text) = 0;
    // Types one chunk as key events. `keyUpCarriesText` is the application rule for the release events;
    // a back end whose key events carry no text of their own may ignore it. False: no event could be made.
    virtual bool postChunk(const QString& chunk, bool keyUpCarriesText) = 0;
    virtual void pause(int ms) = 0;
};

#pragma once

#include "platform/ActiveWindow.h"
#include "platform/DirectDictationInput.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The focused element of an application, named by the accessibility roles the delivery rules use
// ("AXTextField", "AXWindow", "AXGroup", …).
struct FocusedElement {
    QString role;
    std::optional<QString> subrole;
};

// What delivery into the focused application needs of the desktop. The X11 system uses EWMH, the
// accessibility bus, the clipboard and XTest; TestDeliverySystem records what it is asked instead.
// Called on the main thread, except focusedElement() and postPaste(), which may wait on another program
// and are called on the delivery's worker thread, one delivery at a time.
class DeliverySystem {
public:
    virtual ~DeliverySystem() = default;

    // Synthetic input is possible (on X11: the display has XTEST).
    virtual bool isAccessibilityTrusted() = 0;
    virtual std::optional<ActiveWindow> frontmost() = 0;
    virtual void activate(const ActiveWindow& target) = 0;
    // The target's focused element; nothing when it cannot be read (which lets delivery go ahead).
    virtual std::optional<FocusedElement> focusedElement(const ActiveWindow& target) = 0;
    virtual bool putOnClipboard(const QString& text) = 0;
    // The paste keys (Ctrl+V, or Ctrl+Shift+V for a terminal) to the target, once it is checked to still
    // have the focus; false when nothing was sent.
    virtual bool postPaste(const ActiveWindow& target, bool terminal) = 0;
    // Direct input; `done` gets the result on the main thread while `context` lives.
    virtual void insertDirectly(const QString& text, const ActiveWindow& target, bool webEditor, QObject* context,
        std::function<void(DirectDictationInput::Insertion)> done)
        = 0;
};

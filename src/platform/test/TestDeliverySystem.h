#pragma once

#include "platform/DeliverySystem.h"

#include <QList>
#include <functional>

// A desktop for delivery that sends nothing anywhere: it answers as it is told and records what it was
// asked to do. A test reads what it recorded once the delivery has ended.
class TestDeliverySystem : public DeliverySystem {
public:
    struct Paste {
        ActiveWindow target;
        bool terminal = false;
    };
    struct DirectInput {
        QString text;
        ActiveWindow target;
        bool webEditor = false;
    };

    // Answers.
    bool trusted = true;
    std::optional<ActiveWindow> front;
    // An activation makes the target the front window, unless the window manager ignores it.
    bool activationIgnored = false;
    std::optional<FocusedElement> focused;
    // Runs while the focused element is looked up (on the delivery worker): the user moving on meanwhile.
    std::function<void()> duringLookup;
    bool clipboardWorks = true;
    bool pasteWorks = true;
    // What direct input reports, on the main thread, after it has been asked.
    DirectDictationInput::Insertion directInputResult = DirectDictationInput::Insertion::KeyEvents;

    // What it was asked to do (the clipboard and the paste keys only where they worked).
    int frontmostCalls = 0;
    QList<ActiveWindow> activations;
    std::optional<QString> clipboard;
    QList<Paste> pastes;
    QList<DirectInput> directInputs;

    bool isAccessibilityTrusted() override { return trusted; }
    std::optional<ActiveWindow> frontmost() override;
    void activate(const ActiveWindow& target) override;
    std::optional<FocusedElement> focusedElement(const ActiveWindow& target) override;
    bool putOnClipboard(const QString& text) override;
    bool postPaste(const ActiveWindow& target, bool terminal) override;
    void insertDirectly(const QString& text, const ActiveWindow& target, bool webEditor, QObject* context,
        std::function<void(DirectDictationInput::Insertion)> done) override;
};

#pragma once

#include "platform/DeliverySystem.h"

#include <memory>

class X11Connection;

// Delivery on X11. The focused element's lookup and the paste keys (see DeliverySystem) open connections
// of their own, so they can run on the delivery worker while the main thread uses this one.
class X11DeliverySystem : public DeliverySystem {
public:
    X11DeliverySystem();
    ~X11DeliverySystem() override;

    bool isAccessibilityTrusted() override;
    std::optional<ActiveWindow> frontmost() override;
    void activate(const ActiveWindow& target) override;
    std::optional<FocusedElement> focusedElement(const ActiveWindow& target) override;
    bool putOnClipboard(const QString& text) override;
    bool postPaste(const ActiveWindow& target, bool terminal) override;
    void insertDirectly(const QString& text, const ActiveWindow& target, bool webEditor, QObject* context,
        std::function<void(DirectDictationInput::Insertion)> done) override;

    // The accessibility role for a role name of the bus (exposed for tests).
    static FocusedElement roleFor(const QString& atspiRoleName, bool editableText);

private:
    std::unique_ptr<X11Connection> m_x;
};

/*
 * Plays the desktop from plain fields. An activation feeds back into what the next frontmost()
 * answers, and the calls that can fail record their request only when they succeed.
 */
#include "platform/test/TestDeliverySystem.h"

#include <QPointer>

std::optional<ActiveWindow> TestDeliverySystem::frontmost()
{
    ++frontmostCalls;
    return front;
}

void TestDeliverySystem::activate(const ActiveWindow& target)
{
    activations.append(target);
    if (!activationIgnored)
        front = target;
}

std::optional<FocusedElement> TestDeliverySystem::focusedElement(const ActiveWindow&)
{
    // The hook runs before `focused` is read, so a change it makes to that field already shows in
    // this answer.
    if (duringLookup)
        duringLookup();
    return focused;
}

bool TestDeliverySystem::putOnClipboard(const QString& text)
{
    if (!clipboardWorks)
        return false;
    clipboard = text;
    return true;
}

bool TestDeliverySystem::postPaste(const ActiveWindow& target, bool terminal)
{
    if (!pasteWorks)
        return false;
    pastes.append({ target, terminal });
    return true;
}

void TestDeliverySystem::insertDirectly(const QString& text, const ActiveWindow& target, bool webEditor,
    QObject* context, std::function<void(DirectDictationInput::Insertion)> done)
{
    directInputs.append({ text, target, webEditor });
    if (!done || !context)
        return;
    // Queued even if the caller is on the context's thread, so `done` never runs inside this call.
    // The result is copied now, and the call is dropped if the context is destroyed first.
    QMetaObject::invokeMethod(
        context, [done, result = directInputResult] { done(result); }, Qt::QueuedConnection);
}

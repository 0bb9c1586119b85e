/*
 * Puts dictated text into the window remembered when the recording stopped. pasteToActiveApp
 * checks the setting, the accessibility permission and the remembered window, brings that window
 * forward if needed, and queues deliver on the event loop. deliver looks again at what is in front
 * and at the focused element, then either inserts the text directly or goes through the clipboard
 * and a posted paste. Both steps share the DeliverySystem kept in DeliveryState.
 */
#include "dictation/AudioCapture.h"
#include "dictation/DeliveryState.h"
#include "dictation/EngineFeedback.h"
#include "dictation/RecordingState.h"
#include "dictation/TextFormatter.h"
#include "platform/DeliveryRules.h"
#include "platform/DirectDictationInput.h"
#include "platform/PlatformServices.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace {

const QString kSource = QStringLiteral("Paste");
// Time for an activated window to reach the front; if it is not there when deliver runs, the text
// is dropped.
constexpr int kActivationDelayMs = 100;

// Refuses only when the focus reports a role outside the accepted ones. webEditor widens them:
// AXGroup passes with it and is refused without it.
bool focusAcceptsText(DeliverySystem& system, const ActiveWindow& target, bool webEditor)
{
    static const QStringList editable { QStringLiteral("AXTextField"), QStringLiteral("AXTextArea"),
        QStringLiteral("AXTextView"), QStringLiteral("AXComboBox"), QStringLiteral("AXSearchField"),
        QStringLiteral("AXDocument"), QStringLiteral("AXScrollArea"), QStringLiteral("AXWebArea") };
    static const QStringList webRoles { QStringLiteral("AXGroup"), QStringLiteral("AXUnknown"),
        QStringLiteral("AXLayoutArea") };
    const auto focused = system.focusedElement(target);
    if (!focused || focused->role.isEmpty())
        return true; // an application that does not answer is delivered to all the same
    // Must come before the list lookup, which has no AXWindow and would refuse it; a missing
    // subrole is still refused here.
    if (focused->role == QLatin1String("AXWindow") && DeliveryRules::isOneMe(target))
        return focused->subrole && *focused->subrole == QLatin1String("AXStandardWindow");
    if (webEditor && webRoles.contains(focused->role))
        return true;
    return editable.contains(focused->role);
}

void deliver(AudioCapture& engine, const ActiveWindow& target, const QString& original)
{
    DeliveryState& state = engine.deliveryState();
    DeliverySystem& system = state.systemOrDefault();
    Reporter& reporter = engine.feedback();
    // The front window may have changed since the timer was set, so the text is dropped rather
    // than put into another window.
    const auto front = system.frontmost();
    if (!front || front->windowId != target.windowId)
        return;
    const bool webEditor = DirectDictationInput::usesChromium(target);
    const QString name = DeliveryRules::displayName(target);
    const std::optional<QString> details = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    if (!focusAcceptsText(system, target, webEditor)) {
        reporter.log(
            LogLevel::Info, kSource, QStringLiteral("Вставка пропущена: под фокусом нет редактируемого поля"), details);
        reporter.event(
            QStringLiteral("paste_skipped"), { { QStringLiteral("paste_reason"), QStringLiteral("no_focus") } });
        return;
    }
    const QString text = TextFormatter::spacedForAutoPaste(original);
    if (text.isEmpty())
        return;
    // With copying off, the text never goes through putOnClipboard. The callback keeps its own
    // copy of name, so it does not depend on this function's locals.
    if (!engine.copyTranscriptionEnabled()) {
        system.insertDirectly(
            text, target, webEditor, &engine, [&reporter, name](DirectDictationInput::Insertion result) {
                reporter.log(LogLevel::Info, kSource, QStringLiteral("Прямой ввод"),
                    name + QStringLiteral(": ") + DirectDictationInput::logText(result));
            });
        return;
    }
    // The clipboard has to hold the text before the paste is posted, because Cmd+V inserts
    // whatever is there.
    if (!system.putOnClipboard(text))
        return;
    if (!system.postPaste(target, DeliveryRules::isTerminal(target)))
        return;
    reporter.log(LogLevel::Info, kSource, QStringLiteral("Cmd+V отправлен"), details);
    reporter.event(QStringLiteral("paste_success"), { { QStringLiteral("paste_method"), QStringLiteral("cgkey") } });
}

} // namespace

DeliverySystem& DeliveryState::systemOrDefault()
{
    // A system that is already set is kept; the platform's own is created only on first need.
    if (!system)
        system = PlatformServices::shared().createDeliverySystem();
    return *system;
}

void AudioCapture::pasteToActiveApp(const QString& text)
{
    if (!autoPasteEnabled())
        return;
    DeliveryState& state = deliveryState();
    DeliverySystem& system = state.systemOrDefault();
    if (!system.isAccessibilityTrusted()) {
        Reporter& reporter = feedback();
        reporter.log(LogLevel::Warn, kSource,
            QStringLiteral("Доступ AX недоступен — пропускаем вставку. Пользователь должен включить её в Настройках."),
            std::nullopt);
        reporter.event(
            QStringLiteral("paste_skipped"), { { QStringLiteral("paste_reason"), QStringLiteral("no_ax_access") } });
        return;
    }
    // The window that had the focus when the recording stopped, remembered by the recording.
    const std::optional<ActiveWindow> remembered = recordingState().pasteTarget;
    if (!remembered)
        return;
    const ActiveWindow target = *remembered;
    const auto front = system.frontmost();
    int delay = 0;
    if (!front || front->windowId != target.windowId) {
        system.activate(target);
        delay = kActivationDelayMs;
    }
    // Even with a delay of 0, deliver runs from the event loop after this method returns. Passing
    // this as context drops the call if the engine is destroyed first.
    QTimer::singleShot(delay, this, [this, target, text] { deliver(*this, target, text); });
}

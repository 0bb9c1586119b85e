/*
 * Hands a dictated text to the window remembered for it, either by direct input or through the
 * clipboard and a paste shortcut. The work alternates between two threads: the focus lookup and
 * the paste keys, which may block, run on the worker, while decisions, reports and signals stay on
 * the main thread. deliver() brings the target forward, handOver() confirms it and queues the
 * lookup, and afterLookup() picks the route. Focus can move during each wait, so the front window
 * is compared with the target again after activation and before the clipboard is touched. From
 * handOver() on, the paths end in ended().
 */
#include "dictation/TextDelivery.h"

#include "common/MainThread.h"
#include "common/Reporter.h"
#include "dictation/EngineState.h"
#include "dictation/TextFormatter.h"
#include "platform/DeliveryRules.h"
#include "platform/DeliverySystem.h"
#include "platform/DirectDictationInput.h"

#include <QStringList>
#include <QTimer>

namespace {

const QString kSource = QStringLiteral("Paste");
const QString kFocusMoved = QStringLiteral("Вставка отменена: окно цели больше не в фокусе");
// Time for the window system to bring the target forward before handOver() checks which window is
// in front.
constexpr int kActivationDelayMs = 100;

// Decides from the accessibility role whether text may go to the focused element. The test is
// lenient: no answer counts as yes, and the accepted roles include containers such as scroll areas
// and web areas, not just text fields.
bool focusAcceptsText(const std::optional<FocusedElement>& focused, const ActiveWindow& target, bool webEditor)
{
    static const QStringList editable { QStringLiteral("AXTextField"), QStringLiteral("AXTextArea"),
        QStringLiteral("AXTextView"), QStringLiteral("AXComboBox"), QStringLiteral("AXSearchField"),
        QStringLiteral("AXDocument"), QStringLiteral("AXScrollArea"), QStringLiteral("AXWebArea") };
    static const QStringList webRoles { QStringLiteral("AXGroup"), QStringLiteral("AXUnknown"),
        QStringLiteral("AXLayoutArea") };
    if (!focused || focused->role.isEmpty())
        return true; // an application that does not answer is delivered to all the same
    // AXWindow is in neither list, so for these targets it has to be decided here. A missing
    // subrole refuses the text.
    if (focused->role == QLatin1String("AXWindow") && DeliveryRules::isOneMe(target))
        return focused->subrole && *focused->subrole == QLatin1String("AXStandardWindow");
    // The same AXGroup is accepted in a Chromium target and refused elsewhere, where a group says
    // nothing about being editable.
    if (webEditor && webRoles.contains(focused->role))
        return true;
    return editable.contains(focused->role);
}

std::optional<QString> detailsFor(const ActiveWindow& target)
{
    // An unnamed window yields no details at all, not an empty string.
    const QString name = DeliveryRules::displayName(target);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

} // namespace

TextDelivery::TextDelivery(Links links, QObject* parent)
    : QObject(parent)
    , m_system(std::move(links.system))
    , m_reporter(links.reporter)
    , m_flags(links.flags)
{
}

TextDelivery::~TextDelivery()
{
    // Queued jobs hold a plain pointer to this object, so the worker is drained before the members
    // are destroyed.
    m_worker.drain();
}

void TextDelivery::deliver(const std::optional<ActiveWindow>& remembered, const QString& text)
{
    if (!m_flags.autoPasteEnabled)
        return;
    DeliverySystem& system = *m_system;
    // Asked before activate(), so the user's focus is not moved for a text that could not be typed
    // anyway.
    if (!system.isAccessibilityTrusted()) {
        m_reporter.log(LogLevel::Warn, kSource,
            QStringLiteral("Ввод в другие окна недоступен (у дисплея нет XTEST) — пропускаем вставку"), std::nullopt);
        m_reporter.event(
            QStringLiteral("paste_skipped"), { { QStringLiteral("paste_reason"), QStringLiteral("no_ax_access") } });
        return;
    }
    if (!remembered)
        return;
    const ActiveWindow target = *remembered;
    const auto front = system.frontmost();
    int delay = 0;
    if (!front || front->windowId != target.windowId) {
        system.activate(target);
        delay = kActivationDelayMs;
    }
    // Even a delay of 0 goes through the event loop, so deliver() returns before handOver() runs.
    // With this object as context, the timer does not fire once it is destroyed; target and text
    // are copied because the caller's references may be gone by then.
    QTimer::singleShot(delay, this, [this, target, text] { handOver(target, text); });
}

void TextDelivery::handOver(const ActiveWindow& target, const QString& text)
{
    const auto front = m_system->frontmost();
    // Activation is only a request: if another window is in front by now, the delivery ends
    // without inserting anything.
    if (!front || front->windowId != target.windowId) {
        Q_EMIT ended();
        return;
    }
    // The focused element is looked up once, on the worker: the bus may take up to a second to answer.
    std::shared_ptr<DeliverySystem> system = m_system;
    // The job shares ownership of the system and copies target and text, so nothing it uses
    // depends on this call's locals. Its answer is posted back because afterLookup() emits signals
    // and reports.
    TextDelivery* self = this;
    m_worker.enqueue([self, system, target, text] {
        const bool webEditor = DirectDictationInput::usesChromium(target);
        const bool accepts = focusAcceptsText(system->focusedElement(target), target, webEditor);
        MainThread::post(
            self, [self, target, text, webEditor, accepts] { self->afterLookup(target, text, webEditor, accepts); });
    });
}

// Continues on the main thread with the lookup's answer. With copying switched off the text is
// inserted directly and the clipboard stays untouched; with it on, the text is put there and
// pasted.
void TextDelivery::afterLookup(const ActiveWindow& target, const QString& original, bool webEditor, bool acceptsText)
{
    const QString name = DeliveryRules::displayName(target);
    const std::optional<QString> details = detailsFor(target);
    if (!acceptsText) {
        m_reporter.log(
            LogLevel::Info, kSource, QStringLiteral("Вставка пропущена: под фокусом нет редактируемого поля"), details);
        m_reporter.event(
            QStringLiteral("paste_skipped"), { { QStringLiteral("paste_reason"), QStringLiteral("no_focus") } });
        Q_EMIT ended();
        return;
    }
    const QString text = TextFormatter::spacedForAutoPaste(original);
    // Tested on the spaced text, the one really delivered, and before either route, so an empty
    // result cannot replace what is on the clipboard.
    if (text.isEmpty()) {
        Q_EMIT ended();
        return;
    }
    if (!m_flags.copyTranscriptionEnabled) {
        // The callback captures the reporter and a copy of the name, not this object or the
        // target. ended() is emitted once insertDirectly() returns and does not wait for the
        // callback.
        Reporter* reporter = &m_reporter;
        m_system->insertDirectly(
            text, target, webEditor, this, [reporter, name](DirectDictationInput::Insertion result) {
                reporter->log(LogLevel::Info, kSource, QStringLiteral("Прямой ввод"),
                    name + QStringLiteral(": ") + DirectDictationInput::logText(result));
            });
        Q_EMIT ended();
        return;
    }
    // The lookup may have taken a while, and the user may have moved on: the text goes on the clipboard only
    // while the target still has the focus.
    const auto front = m_system->frontmost();
    if (!front || front->windowId != target.windowId) {
        m_reporter.log(LogLevel::Info, kSource, kFocusMoved, details);
        Q_EMIT ended();
        return;
    }
    // The clipboard must hold the text before the keys are sent. If that fails, no keys go out, as
    // they would paste whatever was there before.
    if (!m_system->putOnClipboard(text)) {
        Q_EMIT ended();
        return;
    }
    // The paste keys wait for the user's modifiers to be released (up to a second): on the worker too.
    std::shared_ptr<DeliverySystem> system = m_system;
    TextDelivery* self = this;
    // Terminals get Ctrl+Shift+V because they commonly pass plain Ctrl+V to the running program as
    // a control character.
    const bool terminal = DeliveryRules::isTerminal(target);
    m_worker.enqueue([self, system, target, terminal, details] {
        const bool sent = system->postPaste(target, terminal);
        // Back on the main thread for the reports. ended() follows whether or not the keys were
        // sent, and only after the attempt is over.
        MainThread::post(self, [self, sent, terminal, details] {
            if (sent) {
                self->m_reporter.log(LogLevel::Info, kSource,
                    terminal ? QStringLiteral("Ctrl+Shift+V отправлен") : QStringLiteral("Ctrl+V отправлен"), details);
                self->m_reporter.event(
                    QStringLiteral("paste_success"), { { QStringLiteral("paste_method"), QStringLiteral("cgkey") } });
            } else {
                // The keys go only to the target while it has the focus; the text stays on the clipboard.
                self->m_reporter.log(LogLevel::Info, kSource,
                    terminal ? QStringLiteral("Ctrl+Shift+V не отправлен") : QStringLiteral("Ctrl+V не отправлен"),
                    details);
            }
            Q_EMIT self->ended();
        });
    });
}

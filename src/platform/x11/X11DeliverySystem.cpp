/*
 * Carries out delivery on X11. One connection kept for the object's life tells which window is in
 * front and sends activations, while the focused element comes from an AT-SPI client made for each
 * call, its role translated into an AX name. A paste takes two calls in order: putOnClipboard()
 * offers the text, then postPaste() presses the keys if the target is still active. Direct
 * insertion is handed over whole to DirectDictationInput.
 */
#include "platform/x11/X11DeliverySystem.h"

#include "platform/DirectDictationInput.h"
#include "platform/atspi/AtspiClient.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XTestKeyboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>

X11DeliverySystem::X11DeliverySystem()
    : m_x(std::make_unique<X11Connection>())
{
}

X11DeliverySystem::~X11DeliverySystem() = default;

bool X11DeliverySystem::isAccessibilityTrusted()
{
    // What counts as trust here is the XTest extension, which synthetic key presses need. Without
    // a display the answer is false as well.
    return m_x->hasXTest();
}

std::optional<ActiveWindow> X11DeliverySystem::frontmost()
{
    return m_x->activeWindow();
}

void X11DeliverySystem::activate(const ActiveWindow& target)
{
    // Only the window id is used, and 0 does nothing. As this is a request to the window manager,
    // frontmost() may still name the old window right afterwards.
    m_x->activate(target.windowId);
}

// Translates in three steps: editable text wins, then the table decides, then a fallback keeps the
// original name. So "panel" gives AXTextField when editable and AXGroup when not, while "tree",
// which is not in the table, gives "atspi:tree".
FocusedElement X11DeliverySystem::roleFor(const QString& name, bool editableText)
{
    // An object that says it is editable text is a place to type, whatever its role.
    if (editableText)
        return { QStringLiteral("AXTextField"), std::nullopt };
    // Built once, at the first call that gets this far; C++ guards that initialization against
    // concurrent calls, and later calls only read. Keys must match the role name exactly,
    // including case and spaces. The empty name has its own entry, or it would fall through to a
    // bare "atspi:".
    static const QHash<QString, QString> roles {
        { QStringLiteral("entry"), QStringLiteral("AXTextField") },
        { QStringLiteral("password text"), QStringLiteral("AXTextField") },
        { QStringLiteral("spin button"), QStringLiteral("AXTextField") },
        { QStringLiteral("editbar"), QStringLiteral("AXTextField") },
        { QStringLiteral("text"), QStringLiteral("AXTextArea") },
        { QStringLiteral("paragraph"), QStringLiteral("AXTextArea") },
        { QStringLiteral("terminal"), QStringLiteral("AXTextArea") },
        { QStringLiteral("combo box"), QStringLiteral("AXComboBox") },
        { QStringLiteral("document frame"), QStringLiteral("AXDocument") },
        { QStringLiteral("document text"), QStringLiteral("AXDocument") },
        { QStringLiteral("document email"), QStringLiteral("AXDocument") },
        { QStringLiteral("document spreadsheet"), QStringLiteral("AXDocument") },
        { QStringLiteral("document presentation"), QStringLiteral("AXDocument") },
        { QStringLiteral("document web"), QStringLiteral("AXWebArea") },
        { QStringLiteral("scroll pane"), QStringLiteral("AXScrollArea") },
        { QStringLiteral("frame"), QStringLiteral("AXWindow") },
        { QStringLiteral("window"), QStringLiteral("AXWindow") },
        { QStringLiteral("dialog"), QStringLiteral("AXWindow") },
        { QStringLiteral("alert"), QStringLiteral("AXWindow") },
        { QStringLiteral("panel"), QStringLiteral("AXGroup") },
        { QStringLiteral("filler"), QStringLiteral("AXGroup") },
        { QStringLiteral("section"), QStringLiteral("AXGroup") },
        { QStringLiteral("grouping"), QStringLiteral("AXGroup") },
        { QStringLiteral("form"), QStringLiteral("AXGroup") },
        { QStringLiteral("embedded"), QStringLiteral("AXGroup") },
        { QStringLiteral("html container"), QStringLiteral("AXGroup") },
        { QStringLiteral("canvas"), QStringLiteral("AXLayoutArea") },
        { QStringLiteral("layered pane"), QStringLiteral("AXLayoutArea") },
        { QStringLiteral("unknown"), QStringLiteral("AXUnknown") },
        { QStringLiteral("invalid"), QStringLiteral("AXUnknown") },
        { QString(), QStringLiteral("AXUnknown") },
        { QStringLiteral("push button"), QStringLiteral("AXButton") },
        { QStringLiteral("toggle button"), QStringLiteral("AXButton") },
        { QStringLiteral("check box"), QStringLiteral("AXCheckBox") },
        { QStringLiteral("list"), QStringLiteral("AXList") },
        { QStringLiteral("list item"), QStringLiteral("AXCell") },
        { QStringLiteral("menu item"), QStringLiteral("AXMenuItem") },
    };
    FocusedElement f;
    // The prefix keeps an unlisted role recognizable and apart from the AX names.
    f.role = roles.value(name, QStringLiteral("atspi:") + name);
    // Four table entries lead here: "frame" and "window" become standard windows, "dialog" and
    // "alert" become dialogs. A further name mapped to AXWindow would also count as a dialog
    // unless it is added to this test.
    if (f.role == QLatin1String("AXWindow"))
        f.subrole = (name == QLatin1String("frame") || name == QLatin1String("window"))
            ? QStringLiteral("AXStandardWindow")
            : QStringLiteral("AXDialog");
    return f;
}

std::optional<FocusedElement> X11DeliverySystem::focusedElement(const ActiveWindow& target)
{
    // Our own windows are never asked through the bus from the GUI thread: that call would wait on itself.
    if (target.pid <= 0 || target.pid == QCoreApplication::applicationPid())
        return std::nullopt;
    AtspiClient atspi;
    if (!atspi.isAvailable())
        return std::nullopt;
    const auto f = atspi.focusedObject(target.pid);
    if (!f)
        return std::nullopt;
    // Both flags are needed for the editable shortcut in roleFor(); with only one of them the role
    // name decides.
    return roleFor(f->roleName, f->editable && f->hasEditableText);
}

bool X11DeliverySystem::putOnClipboard(const QString& text)
{
    // The cast gives null under a plain QCoreApplication, which has no clipboard. QClipboard
    // belongs to the GUI thread, so a worker has to pass this call over to it.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    // On X11 the owner serves the clipboard; this process keeps owning it (and serving the text) until
    // something else is copied.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // This mode leaves the primary selection, which a middle click pastes, as it was.
    clipboard->setText(text, QClipboard::Clipboard);
    // setText() reports nothing, so reading the text back is how a failure is noticed.
    return clipboard->text(QClipboard::Clipboard) == text;
}

bool X11DeliverySystem::postPaste(const ActiveWindow& target, bool terminal)
{
    // Made for each call with a connection of its own; the check below goes over that one and
    // leaves m_x alone.
    XTestKeyboard keyboard;
    if (!keyboard.isUsable())
        return false;
    // A Ctrl, Shift or Alt the user still holds would join the paste keys and make another
    // shortcut of them.
    keyboard.waitForModifiersUp(1000);
    // Synthetic keys go to whichever window has the focus, so the check comes after the wait,
    // right before the keys. Made earlier, it would miss a switch of windows during the wait.
    const auto active = keyboard.connection().activeWindow();
    // Comparing window ids, not processes, also turns down another window of the same application.
    if (!active || active->windowId != target.windowId)
        return false;
    return keyboard.pressPaste(terminal);
}

void X11DeliverySystem::insertDirectly(const QString& text, const ActiveWindow& target, bool webEditor,
    QObject* context, std::function<void(DirectDictationInput::Insertion)> done)
{
    // `done` is this function's own copy, so moving it on saves a second copy and takes nothing
    // from the caller.
    DirectDictationInput::insert(text, target, webEditor, context, std::move(done));
}

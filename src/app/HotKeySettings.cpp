#include "app/HotKeySettings.h"

#include "app/NativeHotKeyManager.h"
#include "common/Preferences.h"
#include "platform/HotKeyModifiers.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr quint32 kEscape = 53;

quint32 storedModifiers(Qt::KeyboardModifiers m)
{
    quint32 mask = 0;
    if (m & Qt::ControlModifier)
        mask |= HotKeyModifiers::Control;
    if (m & Qt::AltModifier)
        mask |= HotKeyModifiers::Option;
    if (m & Qt::ShiftModifier)
        mask |= HotKeyModifiers::Shift;
    if (m & Qt::MetaModifier)
        mask |= HotKeyModifiers::Command;
    return mask;
}

} // namespace

HotKeySettings& HotKeySettings::shared()
{
    static HotKeySettings* instance = new HotKeySettings(NativeHotKeyManager::shared());
    return *instance;
}

HotKeySettings::HotKeySettings(NativeHotKeyManager& manager, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_mode(manager.mode())
    , m_hotKeyName(manager.displayName())
{
    m_manager.setCaptureSettings(this);
}

HotKeySettings::~HotKeySettings()
{
    endCapture();
    m_manager.setCaptureSettings(nullptr);
}

void HotKeySettings::setMode(HotKeyMode mode)
{
    m_mode = mode;
    Preferences::shared().set(PreferenceKeys::hotKeyMode, HotKeyModes::rawValue(mode));
    Q_EMIT modeChanged();
}

void HotKeySettings::beginCapture()
{
    if (m_isCapturing)
        return;
    setIsCapturing(true);
    setIsTaken(false);
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_monitorInstalled = true;
    }
}

void HotKeySettings::endCapture()
{
    if (m_monitorInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_monitorInstalled = false;
    if (m_isCapturing)
        setIsCapturing(false);
}

bool HotKeySettings::handleKeyDown(quint32 keyCode, quint32 modifiers)
{
    if (!m_isCapturing)
        return false;
    const quint32 mask = modifiers
        & (HotKeyModifiers::Control | HotKeyModifiers::Option | HotKeyModifiers::Shift | HotKeyModifiers::Command);
    if (keyCode == kEscape) {
        endCapture();
        return false;
    }
    if (mask == 0)
        return false;
    if (!m_manager.usesFn() && keyCode == m_manager.keyCode() && mask == m_manager.modifierFlags()) {
        setIsTaken(false);
        setHotKeyName(m_manager.displayName());
        endCapture();
        return true;
    }
    const bool ok = m_manager.setHotKey(keyCode, mask);
    setIsTaken(!ok);
    if (ok)
        setHotKeyName(m_manager.displayName());
    endCapture();
    return ok;
}

bool HotKeySettings::eventFilter(QObject* watched, QEvent* event)
{
    // A key that matches one of the window's shortcuts is offered to the focus first as a
    // ShortcutOverride; taking it keeps the shortcut from firing (Ctrl+Q would quit) and lets the press
    // arrive here as a KeyPress.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Every window of ours sends its keys through here; only the first delivery of a press counts.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto code = m_manager.backend().keyCodeForNativeKey(key->nativeScanCode());
    if (!code)
        return false; // a key with no stored form (a modifier alone, a media key): the capture goes on
    return handleKeyDown(*code, storedModifiers(key->modifiers()));
}

void HotKeySettings::setHotKeyName(const QString& name)
{
    m_hotKeyName = name;
    Q_EMIT hotKeyNameChanged();
}

void HotKeySettings::setIsCapturing(bool on)
{
    m_isCapturing = on;
    Q_EMIT isCapturingChanged();
}

void HotKeySettings::setIsTaken(bool on)
{
    m_isTaken = on;
    Q_EMIT isTakenChanged();
}

#include "app/NativeHotKeyManager.h"

#include "app/HotKeySettings.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "platform/HotKeyModifiers.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace {

const QString kSource = QStringLiteral("HotKey");
constexpr int kMainSlot = 1;
constexpr int kTrialSlot = 2;

// A stored number that fits the unsigned 32-bit range, else nothing (the program writes only such values).
std::optional<quint32> storedU32(const IntegerPreference& preference)
{
    Preferences& p = Preferences::shared();
    const QString key = preference.key();
    // An absent key must give nothing rather than a 0, because 0 is itself a valid key code (A).
    if (!p.contains(key))
        return std::nullopt;
    const QVariant v = p.value(key);
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too. A fraction is cut off below: 49.7 gives 49.
        if (!(d >= 0 && d <= 4294967295.0))
            return std::nullopt;
        return quint32(d);
    }
    const qint64 n = p.integerValue(key);
    if (n < 0 || n > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(n);
}

} // namespace

NativeHotKeyManager& NativeHotKeyManager::shared()
{
    return SharedInstance<NativeHotKeyManager>::registered("NativeHotKeyManager");
}

void NativeHotKeyManager::setShared(NativeHotKeyManager* manager)
{
    SharedInstance<NativeHotKeyManager>::set(manager);
}

NativeHotKeyManager::NativeHotKeyManager(std::unique_ptr<HotKeyBackend> backend, Reporter& reporter, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_reporter(reporter)
{
    connect(m_backend.get(), &HotKeyBackend::grabPressed, this, &NativeHotKeyManager::handleGrabPressed);
    connect(m_backend.get(), &HotKeyBackend::grabReleased, this, &NativeHotKeyManager::handleGrabReleased);
    connect(m_backend.get(), &HotKeyBackend::fnStateChanged, this, &NativeHotKeyManager::handleFn);
    connect(m_backend.get(), &HotKeyBackend::fnJoined, this, &NativeHotKeyManager::handleFnJoined);
}

NativeHotKeyManager::~NativeHotKeyManager()
{
    // Runs while m_backend still exists, since members are destroyed after this body.
    unregisterHotKey();
}

bool NativeHotKeyManager::capturing() const
{
    return m_captureSettings && m_captureSettings->isCapturing();
}

void NativeHotKeyManager::registerHotKey()
{
    unregisterHotKey();
    if (usesFn()) {
        // With a result of 0 the trigger counts as absent: handleFn() ignores events and
        // isFnWatched() is false.
        m_fnWatchers = m_backend->startFnWatch();
        // The details name the key that stands in for Fn, so the log tells what to press.
        m_reporter.log(LogLevel::Info, kSource, QStringLiteral("Управление клавишей Fn включено"),
            QStringLiteral("мониторов: ") + QString::number(m_fnWatchers) + QStringLiteral(", клавиша: ")
                + displayName());
        return;
    }
    const int status = m_backend->grab(kMainSlot, keyCode(), modifierFlags());
    if (status == 0) {
        m_registered = true;
        m_reporter.log(LogLevel::Info, kSource, QStringLiteral("Горячая клавиша зарегистрирована"), displayName());
        return;
    }
    m_reporter.log(LogLevel::Error, kSource, QStringLiteral("Не удалось зарегистрировать горячую клавишу"),
        QStringLiteral("status ") + QString::number(status) + QStringLiteral(", комбинация ") + displayName());
    m_reporter.event(QStringLiteral("hotkey_register_failed"),
        { { QStringLiteral("error_detail"), QString(QStringLiteral("status_") + QString::number(status)) } });
    qWarning("[HotKey] RegisterEventHotKey failed with status %d", status);
}

void NativeHotKeyManager::unregisterHotKey()
{
    if (m_fnWatchers > 0)
        m_backend->stopFnWatch();
    m_fnWatchers = 0;
    // A still queued Fn press checks m_fnDown when it runs, so clearing it here makes that press
    // lapse.
    m_fnDown = false;
    m_fnJoined = false;
    m_fnPressGiven = false;
    if (m_registered) {
        m_backend->ungrab(kMainSlot);
        m_registered = false;
    }
    m_grabDown = false;
}

bool NativeHotKeyManager::setHotKey(quint32 code, quint32 modifiers)
{
    // The trial grab sits beside the live one, so a refused combination leaves the trigger as it was.
    const int status = m_backend->grab(kTrialSlot, code, modifiers);
    if (status != 0)
        return false;
    // Freed before registerHotKey() asks for the same combination in the main slot.
    m_backend->ungrab(kTrialSlot);
    Preferences& p = Preferences::shared();
    p.set(PreferenceKeys::hotKeyUsesFn, false);
    p.set(PreferenceKeys::hotKeyCode, code);
    p.set(PreferenceKeys::hotKeyModifiers, modifiers);
    // Reads back the values just stored, so it must come after them. The true below reports the
    // trial; whether the final grab worked shows in isCombinationRegistered().
    registerHotKey();
    return true;
}

QString NativeHotKeyManager::fnKeyName()
{
    return QCoreApplication::translate("Brimvel", "Fn (правый Ctrl)");
}

QString NativeHotKeyManager::displayName() const
{
    if (usesFn())
        return fnKeyName();
    // Written as the desktop writes shortcuts ("Ctrl+Shift+D"), modifiers in its usual order; the stored
    // Command bit is grabbed as the Super key.
    const quint32 m = modifierFlags();
    QString text;
    if (m & HotKeyModifiers::Control)
        text += QStringLiteral("Ctrl+");
    if (m & HotKeyModifiers::Option)
        text += QStringLiteral("Alt+");
    if (m & HotKeyModifiers::Shift)
        text += QStringLiteral("Shift+");
    if (m & HotKeyModifiers::Command)
        text += QStringLiteral("Super+");
    return text + keyName(keyCode());
}

HotKeyMode NativeHotKeyManager::mode() const
{
    return HotKeyModes::fromRawValue(Preferences::shared().get(PreferenceKeys::hotKeyMode));
}

bool NativeHotKeyManager::usesFn() const
{
    return Preferences::shared().get(PreferenceKeys::hotKeyUsesFn);
}

quint32 NativeHotKeyManager::keyCode() const
{
    return storedU32(PreferenceKeys::hotKeyCode).value_or(DefaultKeyCode);
}

quint32 NativeHotKeyManager::modifierFlags() const
{
    const quint32 m = storedU32(PreferenceKeys::hotKeyModifiers).value_or(0);
    // A stored 0 counts as unset, unlike a key code of 0: the combination is then read with
    // DefaultModifiers.
    return m == 0 ? DefaultModifiers : m;
}

QString NativeHotKeyManager::keyName(quint32 code)
{
    // The codes follow no numeric order of the keys (22 is 6, 23 is 5), so they are looked up, not
    // computed. A code outside the table is shown by its number, such as "K96".
    static const QHash<quint32, QString> names = [] {
        const std::pair<quint32, const char*> table[] = { { 49, "Space" }, { 48, "Tab" }, { 51, "Backspace" },
            { 53, "Esc" }, { 36, "Enter" }, { 76, "Num Enter" }, { 123, "←" }, { 124, "→" }, { 125, "↓" }, { 126, "↑" },
            { 0, "A" }, { 1, "S" }, { 2, "D" }, { 3, "F" }, { 4, "H" }, { 5, "G" }, { 6, "Z" }, { 7, "X" }, { 8, "C" },
            { 9, "V" }, { 11, "B" }, { 12, "Q" }, { 13, "W" }, { 14, "E" }, { 15, "R" }, { 16, "Y" }, { 17, "T" },
            { 18, "1" }, { 19, "2" }, { 20, "3" }, { 21, "4" }, { 22, "6" }, { 23, "5" }, { 24, "=" }, { 25, "9" },
            { 26, "7" }, { 27, "-" }, { 28, "8" }, { 29, "0" }, { 30, "]" }, { 31, "O" }, { 32, "U" }, { 33, "[" },
            { 34, "I" }, { 35, "P" }, { 37, "L" }, { 38, "J" }, { 39, "'" }, { 40, "K" }, { 41, ";" }, { 42, "\\" },
            { 43, "," }, { 44, "/" }, { 45, "N" }, { 46, "M" }, { 47, "." } };
        QHash<quint32, QString> h;
        for (const auto& [c, n] : table)
            h.insert(c, QString::fromUtf8(n));
        return h;
    }();
    const auto it = names.constFind(code);
    if (it != names.constEnd())
        return *it;
    return QStringLiteral("K") + QString::number(code);
}

void NativeHotKeyManager::handleFn(bool down)
{
    if (m_fnWatchers == 0)
        return;
    // The capture owns the keyboard while it runs: the trigger neither fires nor changes state.
    if (capturing())
        return;
    // Repeated reports of the same state must not reset the hold's flags or queue a second press.
    if (down == m_fnDown)
        return;
    m_fnDown = down;
    if (down) {
        m_fnJoined = false;
        m_fnPressGiven = false;
        if (mode() != HotKeyMode::PushToTalk)
            return; // toggle waits for a clean release
        // Queued: a key already down, or one pressed in the same instant, is reported right after the press
        // and keeps it from starting anything.
        QPointer<NativeHotKeyManager> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                // The hold may have changed since queuing: released, joined or already served.
                // With down, up, down before the queue runs, the first queued call gives the
                // second hold's press and the second call finds m_fnPressGiven set.
                if (!self || !self->m_fnDown || self->m_fnJoined || self->m_fnPressGiven)
                    return;
                // Set before the callback, so a key that joins while it runs is already treated as
                // joining a given press.
                self->m_fnPressGiven = true;
                self->call(self->m_onPressed);
            },
            Qt::QueuedConnection);
        return;
    }
    // Released: a shortcut gives nothing more (a started recording was already called off).
    const bool joined = m_fnJoined;
    const bool pressGiven = m_fnPressGiven;
    m_fnJoined = false;
    m_fnPressGiven = false;
    if (joined)
        return;
    if (!pressGiven)
        call(m_onPressed); // a clean tap (in push-to-talk, one shorter than the queued press)
    call(m_onReleased);
}

void NativeHotKeyManager::handleFnJoined()
{
    if (m_fnWatchers == 0 || !m_fnDown || m_fnJoined)
        return;
    m_fnJoined = true;
    if (m_fnPressGiven)
        call(m_onCancelled);
}

void NativeHotKeyManager::call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}

void NativeHotKeyManager::handleGrabPressed(int slot)
{
    if (slot != kMainSlot || !m_registered)
        return;
    if (capturing()) {
        // Our own grab hides this key from every window, ours included: hand it to the capture.
        m_captureSettings->handleKeyDown(keyCode(), modifierFlags());
        // m_grabDown is not set on this path, so the matching release is dropped as well.
        return;
    }
    m_grabDown = true;
    QPointer<NativeHotKeyManager> self(this);
    // Queued, so the callback runs after this handler has returned, and m_onPressed is looked up
    // only then.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_onPressed)
                self->m_onPressed();
        },
        Qt::QueuedConnection);
}

void NativeHotKeyManager::handleGrabReleased(int slot)
{
    // Only the release of a press that was passed on counts. Both are queued to the same object,
    // so the press callback runs before the release callback.
    if (slot != kMainSlot || !m_registered || !m_grabDown)
        return;
    m_grabDown = false;
    QPointer<NativeHotKeyManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_onReleased)
                self->m_onReleased();
        },
        Qt::QueuedConnection);
}

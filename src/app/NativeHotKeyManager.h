#pragma once

#include "app/HotKeyMode.h"
#include "common/PreferenceKeys.h"
#include "common/Reporter.h"
#include "platform/HotKeyBackend.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class HotKeySettings;

// The global dictation trigger: the Fn stand-in key on its own, or a recorded key combination. It
// registers the trigger from the preferences, turns its presses and releases into callbacks on the
// main thread, stores a newly chosen combination and names the trigger for display.
//
// The Fn stand-in is a modifier (the only trigger that is one: the capture never stores a modifier
// alone), so it is also half of every Right Ctrl shortcut. It counts only while no other key is down
// with it. In toggle mode a clean tap gives its press and release together when the key comes up; in
// push-to-talk the press comes at once, and when another key joins the held stand-in the recording
// is called off through the cancel callback (no release follows).
class NativeHotKeyManager : public QObject {
    Q_OBJECT
public:
    // The manager the application built (over the platform's back end).
    static NativeHotKeyManager& shared();
    static void setShared(NativeHotKeyManager* manager);

    // Reports its registrations to `reporter`, which must outlive it.
    NativeHotKeyManager(std::unique_ptr<HotKeyBackend> backend, Reporter& reporter, QObject* parent = nullptr);
    ~NativeHotKeyManager() override;

    // Each new value replaces the old one. Called on the main thread.
    void setOnHotKeyPressed(std::function<void()> fn) { m_onPressed = std::move(fn); }
    void setOnHotKeyReleased(std::function<void()> fn) { m_onReleased = std::move(fn); }
    void setOnHotKeyCancelled(std::function<void()> fn) { m_onCancelled = std::move(fn); }

    // (Re)installs the trigger from the preferences.
    void registerHotKey();
    // Removes the trigger.
    void unregisterHotKey();
    // Tries a combination; on success stores it, leaves the Fn trigger and registers it.
    bool setHotKey(quint32 keyCode, quint32 modifiers);
    QString displayName() const;

    // Preference readings, afresh on every use.
    HotKeyMode mode() const;
    bool usesFn() const;
    quint32 keyCode() const;
    quint32 modifierFlags() const;

    static QString keyName(quint32 code);
    // The name of the Fn trigger, with the key that stands in for it on X11 (Right Ctrl).
    static QString fnKeyName();

    bool isCombinationRegistered() const { return m_registered; }
    bool isFnWatched() const { return m_fnWatchers > 0; }
    HotKeyBackend& backend() { return *m_backend; }

    // The settings whose capture sees the trigger's presses instead of the callbacks.
    void setCaptureSettings(HotKeySettings* settings) { m_captureSettings = settings; }

    // The stored forms of the preferences (also used by the settings page's capture).
    static constexpr quint32 DefaultKeyCode = quint32(PreferenceKeys::hotKeyCode.fallback); // Space
    static constexpr quint32 DefaultModifiers = quint32(PreferenceKeys::hotKeyModifiers.fallback); // Option

private:
    void handleFn(bool down);
    void handleFnJoined();
    void call(const std::function<void()>& fn);
    void handleGrabPressed(int slot);
    void handleGrabReleased(int slot);
    bool capturing() const;

    std::unique_ptr<HotKeyBackend> m_backend;
    Reporter& m_reporter;
    std::function<void()> m_onPressed;
    std::function<void()> m_onReleased;
    std::function<void()> m_onCancelled;
    HotKeySettings* m_captureSettings = nullptr;
    bool m_registered = false;
    int m_fnWatchers = 0;
    bool m_fnDown = false;
    // This hold of the stand-in: another key joined it; its press has been given.
    bool m_fnJoined = false;
    bool m_fnPressGiven = false;
    bool m_grabDown = false;
};

#pragma once

#include "app/HotKeyMode.h"

#include <QObject>
#include <QString>

class NativeHotKeyManager;

// The settings page's model of the hot key: the dictation mode, the trigger's name and the capture of
// a new combination from the keyboard.
class HotKeySettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString hotKeyName READ hotKeyName NOTIFY hotKeyNameChanged)
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    Q_PROPERTY(bool isTaken READ isTaken NOTIFY isTakenChanged)
public:
    static HotKeySettings& shared();

    explicit HotKeySettings(NativeHotKeyManager& manager, QObject* parent = nullptr);
    ~HotKeySettings() override;

    HotKeyMode mode() const { return m_mode; }
    // Every assignment writes "hotkey.mode".
    void setMode(HotKeyMode mode);
    QString hotKeyName() const { return m_hotKeyName; }
    bool isCapturing() const { return m_isCapturing; }
    bool isTaken() const { return m_isTaken; }

    // Does nothing while a capture runs.
    void beginCapture();
    void endCapture();

    // One key going down during the capture, in the stored form (virtual key code, modifier mask).
    // Returns true when the capture consumed the key.
    bool handleKeyDown(quint32 keyCode, quint32 modifiers);

Q_SIGNALS:
    void modeChanged();
    void hotKeyNameChanged();
    void isCapturingChanged();
    void isTakenChanged();

protected:
    // The capture's monitor of our own windows' key presses.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHotKeyName(const QString& name);
    void setIsCapturing(bool on);
    void setIsTaken(bool on);

    NativeHotKeyManager& m_manager;
    HotKeyMode m_mode;
    QString m_hotKeyName;
    bool m_isCapturing = false;
    bool m_isTaken = false;
    bool m_monitorInstalled = false;
};

#pragma once

#include "platform/PlatformServices.h"
#include "platform/x11/X11WindowHints.h"
#include "platform/xdg/XdgAutostart.h"
#include "platform/xdg/XdgFileManager.h"

// The desktop's own services: X11 for keys, windows and input, the XDG conventions and the session bus
// for the login item and the file manager.
class X11Platform : public PlatformServices {
public:
    std::unique_ptr<HotKeyBackend> createHotKeyBackend() override;
    std::shared_ptr<DeliverySystem> createDeliverySystem() override;
    WindowHints& windowHints() override { return m_windowHints; }
    Autostart& autostart() override { return m_autostart; }
    FileManager& fileManager() override { return m_fileManager; }

private:
    X11WindowHints m_windowHints;
    XdgAutostart m_autostart;
    XdgFileManager m_fileManager;
};

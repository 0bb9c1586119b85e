#pragma once

#include "platform/Autostart.h"

// The login item as an XDG autostart entry ("brimvel.desktop" in $XDG_CONFIG_HOME/autostart/) that starts
// this program's executable.
class XdgAutostart : public Autostart {
public:
    void setEnabled(bool on) override;
};

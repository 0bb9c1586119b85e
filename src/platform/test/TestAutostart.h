#pragma once

#include "platform/Autostart.h"

#include <QList>

// A login item that registers nothing: it records each request (true: register, false: remove).
class TestAutostart : public Autostart {
public:
    QList<bool> requests;

    void setEnabled(bool on) override { requests << on; }
};

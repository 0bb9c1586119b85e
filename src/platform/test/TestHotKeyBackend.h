#pragma once

#include "platform/HotKeyBackend.h"

#include <QHash>
#include <QList>
#include <QPair>

// A hot-key back end that grabs nothing: it records every request and answers as it is told. Tests play
// the user by emitting its signals (grabPressed, grabReleased, fnStateChanged).
class TestHotKeyBackend : public HotKeyBackend {
    Q_OBJECT
public:
    struct Grab {
        int slot = 0;
        quint32 keyCode = 0;
        quint32 modifiers = 0;
        bool operator==(const Grab&) const = default;
    };
    using Combination = QPair<quint32, quint32>; // key code, modifiers

    using HotKeyBackend::HotKeyBackend;

    // Answers: combinations another client holds, refused with `refuseStatus` (10 is X's BadAccess).
    QList<Combination> taken;
    int refuseStatus = 10;

    // What it was asked: every grab in order, the grabs held now by slot, the Fn watches running.
    QList<Grab> grabs;
    QHash<int, Grab> held;
    int fnWatches = 0;

    int grab(int slot, quint32 keyCode, quint32 modifiers) override;
    void ungrab(int slot) override;
    int startFnWatch() override;
    void stopFnWatch() override;
    // The native key code is taken as the stored one.
    std::optional<quint32> keyCodeForNativeKey(quint32 nativeKeyCode) override;
};

/*
 * Answers grabs from the `taken` list and tracks the successful ones by slot, so a refused request
 * shows in `grabs` but not in `held`.
 */
#include "platform/test/TestHotKeyBackend.h"

int TestHotKeyBackend::grab(int slot, quint32 keyCode, quint32 modifiers)
{
    const Grab g { slot, keyCode, modifiers };
    grabs.append(g);
    if (taken.contains({ keyCode, modifiers }))
        return refuseStatus;
    // A second grab on the same slot replaces the entry.
    held.insert(slot, g);
    return 0;
}

void TestHotKeyBackend::ungrab(int slot)
{
    held.remove(slot);
}

int TestHotKeyBackend::startFnWatch()
{
    ++fnWatches;
    return 1;
}

void TestHotKeyBackend::stopFnWatch()
{
    --fnWatches;
}

std::optional<quint32> TestHotKeyBackend::keyCodeForNativeKey(quint32 nativeKeyCode)
{
    return nativeKeyCode;
}

/*
 * Creates the X11 implementations behind the platform interfaces: the hot-key backend has one
 * owner, the delivery system is shared.
 */
#include "platform/x11/X11Platform.h"

#include "platform/x11/X11DeliverySystem.h"
#include "platform/x11/X11HotKeyGrabber.h"

std::unique_ptr<HotKeyBackend> X11Platform::createHotKeyBackend()
{
    return std::make_unique<X11HotKeyGrabber>();
}

std::shared_ptr<DeliverySystem> X11Platform::createDeliverySystem()
{
    return std::make_shared<X11DeliverySystem>();
}

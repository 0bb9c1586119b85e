#include "platform/PlatformServices.h"

#include "platform/test/TestPlatform.h"
#include "platform/x11/X11Platform.h"

std::unique_ptr<PlatformServices> PlatformServices::create(Kind kind)
{
    switch (kind) {
    case Kind::Test:
        return std::make_unique<TestPlatform>();
    case Kind::X11:
        break;
    }
    return std::make_unique<X11Platform>();
}

PlatformServices& PlatformServices::shared()
{
    // Never deleted: parts made from it may live until the process ends.
    static PlatformServices* instance = create(Kind::X11).release();
    return *instance;
}

#pragma once

#include <memory>

class Autostart;
class DeliverySystem;
class FileManager;
class HotKeyBackend;
class WindowHints;

// The desktop services the layers above use, each behind its interface in this folder. One factory
// makes the set: the X11 one for the program, or the test one, whose parts only record what they were
// asked to do (see platform/test/).
class PlatformServices {
public:
    enum class Kind { X11, Test };

    virtual ~PlatformServices() = default;

    static std::unique_ptr<PlatformServices> create(Kind kind);
    // The process's set, made on first use: the X11 one.
    static PlatformServices& shared();

    // A new hot-key back end for one manager, which owns it.
    virtual std::unique_ptr<HotKeyBackend> createHotKeyBackend() = 0;
    // The desktop side of delivery into the focused application, used on the main thread.
    virtual std::shared_ptr<DeliverySystem> createDeliverySystem() = 0;
    virtual WindowHints& windowHints() = 0;
    virtual Autostart& autostart() = 0;
    virtual FileManager& fileManager() = 0;
};

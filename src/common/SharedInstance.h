#pragma once

#include <QtGlobal>
#include <atomic>

// The process's instance of a service, as the composition root built it. The root registers each
// service once, on the main thread, before anything asks for it, and takes it away again before the
// service goes; `X::shared()` hands out the registered one. A class that tests and tools use without a
// root builds a fallback of its own on first use when nothing is registered.
template <typename T> class SharedInstance {
public:
    static void set(T* instance) { slot().store(instance, std::memory_order_release); }
    static T* get() { return slot().load(std::memory_order_acquire); }

    // The registered instance; asking before the root built it is a fault of the program.
    static T& registered(const char* className)
    {
        T* instance = get();
        if (!instance)
            qFatal("%s::shared() was asked for before the application built it", className);
        return *instance;
    }

    // The registered instance, else the one `make` builds on first use, kept for the rest of the process.
    template <typename Make> static T& registeredOr(Make make)
    {
        if (T* instance = get())
            return *instance;
        static T* fallback = make();
        return *fallback;
    }

private:
    static std::atomic<T*>& slot()
    {
        static std::atomic<T*> instance { nullptr };
        return instance;
    }
};

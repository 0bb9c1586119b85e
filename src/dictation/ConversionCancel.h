#pragma once

#include <atomic>
#include <functional>
#include <memory>

// A stop request shared between the thread that runs a conversion and the one that wants it ended (the
// engine at quit). Converters look at it between blocks and while they wait for a child process.
class ConversionCancel {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load() || (m_alsoWhen && m_alsoWhen()); }
    // A second reason to stop, asked each time the flag is looked at (from the converting thread). Set
    // before any conversion uses the flag.
    void setAlsoWhen(std::function<bool()> condition) { m_alsoWhen = std::move(condition); }

    // Also true for every conversion once cancelAll() was called.
    static bool isCancelled(const std::shared_ptr<ConversionCancel>& flag)
    {
        return everythingCancelled().load() || (flag && flag->isCancelled());
    }
    // Ends every running conversion and refuses new ones: the application is quitting.
    static void cancelAll() { everythingCancelled().store(true); }

private:
    static std::atomic<bool>& everythingCancelled()
    {
        static std::atomic<bool> all { false };
        return all;
    }
    std::atomic<bool> m_cancelled { false };
    std::function<bool()> m_alsoWhen;
};

#pragma once

#include <atomic>
#include <memory>

// A stop request shared between the thread that runs a conversion and the one that wants it ended (the
// engine at quit). Converters look at it between blocks and while they wait for a child process.
class ConversionCancel {
public:
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    static bool isCancelled(const std::shared_ptr<ConversionCancel>& flag) { return flag && flag->isCancelled(); }

private:
    std::atomic<bool> m_cancelled { false };
};

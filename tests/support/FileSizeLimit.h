#pragma once

#include <csignal>
#include <sys/resource.h>

// A real write fault without privileges: while a FileSizeLimit lives, the kernel refuses to grow any file
// of this process past `bytes` (EFBIG, a short write), the way a full disk refuses. SIGXFSZ, which would
// kill the process instead, is ignored for the whole test run. Files already longer stay readable.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ignoreSignal();
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // "Space returns".
    void lift()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        m_active = false;
    }
    bool active() const { return m_active; }

    static void ignoreSignal() { std::signal(SIGXFSZ, SIG_IGN); }

private:
    rlimit m_saved {};
    bool m_active = false;
};

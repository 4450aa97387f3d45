#pragma once

#include <csignal>
#include <sys/resource.h>

namespace ztest {

// While one lives, no file of this process grows past the given size: a
// write beyond it fails with "File too large" (EFBIG), as a disk that takes
// no more refuses it, but without the right to mount a full disk
// (FullDisk) and for every account. The limit holds for files the program
// writes, not the ones it has written; the signal the system would send for
// it is ignored meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

} // namespace ztest

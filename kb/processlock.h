#pragma once
#include <string>

namespace zembro::kb {

// An exclusive operating-system lock on a file (flock), held while the object lives.
// The kernel drops it when the process dies, so a killed copy never locks anyone out.
class ProcessLock {
public:
    ProcessLock() = default;
    ~ProcessLock();
    ProcessLock(ProcessLock &&other) noexcept;
    ProcessLock &operator=(ProcessLock &&other) noexcept;
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    enum class Result { Locked, Busy, Missing, NotAFile };
    // Opens the existing regular file read-only (never creates it) and tries the lock without
    // waiting.
    Result acquire(const std::string &path);
    bool held() const noexcept { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace zembro::kb

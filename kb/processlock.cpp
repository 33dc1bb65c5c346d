#include "kb/processlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zembro::kb {

ProcessLock::~ProcessLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

ProcessLock::ProcessLock(ProcessLock &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

ProcessLock &ProcessLock::operator=(ProcessLock &&other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

ProcessLock::Result ProcessLock::acquire(const std::string &path) {
    // Non-blocking, so a FIFO in the file's place cannot hang the start; anything but a
    // regular file is refused before it is locked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Result::Missing;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result::NotAFile;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Result::Busy;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return Result::Locked;
}

} // namespace zembro::kb

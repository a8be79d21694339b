#include "WorkDirLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int WorkDirLock::Open(const std::string& strWorkDir) {
    const std::string strPath = PathIn(strWorkDir);
    // A pipe in its place must not make the open wait.
    int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // flock needs no write access: in a read-only directory an existing file still serves.
    if (fd < 0) fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd;
}

WorkDirLock::Result WorkDirLock::TryAcquire(const std::string& strWorkDir) {
    Release();
    const int fd = Open(strWorkDir);
    if (fd < 0) return Result::Unavailable;
    int nResult;
    do nResult = flock(fd, LOCK_EX | LOCK_NB);
    while (nResult != 0 && errno == EINTR);
    if (nResult == 0) {
        m_fd = fd;
        return Result::Held;
    }
    const bool bBusy = errno == EWOULDBLOCK;
    close(fd);
    return bBusy ? Result::Busy : Result::Unavailable;
}

WorkDirLock::Result WorkDirLock::Acquire(const std::string& strWorkDir, const std::function<void()>& onWait) {
    const Result result = TryAcquire(strWorkDir);
    if (result != Result::Busy) return result;
    if (onWait) onWait();
    const int fd = Open(strWorkDir);
    if (fd < 0) return Result::Unavailable;
    int nResult;
    do nResult = flock(fd, LOCK_EX);
    while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        close(fd);
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Held;
}

void WorkDirLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // closing the only descriptor ends the lock
    m_fd = -1;
}

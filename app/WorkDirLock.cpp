#include "WorkDirLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int WorkDirLock::Open(const std::string& strWorkDir, Result& result) {
    const std::string strPath = PathIn(strWorkDir);
    result = Result::Unavailable;
    // A pipe in its place must not make the open wait.
    int fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    const int nCreateError = fd < 0 ? errno : 0;
    // flock needs no write access: in a read-only directory an existing file still serves.
    if (fd < 0) fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Where no file can ever be created, no other run can write either.
        struct stat st{};
        if (nCreateError == EROFS && lstat(strPath.c_str(), &st) != 0 && errno == ENOENT) result = Result::NotNeeded;
        return -1;
    }
    // A directory or a device in its place locks nothing that others look at.
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

WorkDirLock::Result WorkDirLock::TryAcquire(const std::string& strWorkDir) {
    Release();
    Result result;
    const int fd = Open(strWorkDir, result);
    if (fd < 0) return result;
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
    Result openResult;
    const int fd = Open(strWorkDir, openResult);
    if (fd < 0) return openResult;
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

WorkDirLock::Result WeightSetLock::Acquire(const std::string& strWorkDir, bool bMlp2, bool bExclusive) {
    Release();
    WorkDirLock::Result result;
    const int fd = WorkDirLock::Open(strWorkDir, result);
    if (fd < 0) return result;
    // Byte 0 stays free; the working directory's lock is a flock of the
    // whole file, which record locks do not meet. Open-file-description
    // locks belong to this object, like a flock, not to the whole process.
    struct flock range{};
    range.l_type = bExclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = bMlp2 ? 2 : 1;
    range.l_len = 1;
    int nResult;
    do nResult = fcntl(fd, F_OFD_SETLKW, &range);
    while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {  // an exclusive lock needs a lock file open for writing
        close(fd);
        return WorkDirLock::Result::Unavailable;
    }
    m_fd = fd;
    return WorkDirLock::Result::Held;
}

void WeightSetLock::Release() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
}

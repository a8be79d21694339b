#include "TrainingLog.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TrainingLog::TrainingLog(std::string strPath) : m_strPath(std::move(strPath)) {
    struct stat st{};
    // A file nobody may write was made read-only on purpose; the system
    // administrator's rights would ignore that.
    if (stat(m_strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return;
    // Not blocking on the open: a pipe without a reader would hang the run.
    m_fd = open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (m_fd < 0) return;
    // A pipe whose reader never reads would hold the run for ever, a device
    // swallow the log: a log is a file or nothing.
    const int nFlags = fcntl(m_fd, F_GETFL);
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || nFlags < 0 || fcntl(m_fd, F_SETFL, nFlags & ~O_NONBLOCK) < 0) {
        close(m_fd);
        m_fd = -1;
    }
}

TrainingLog::~TrainingLog() {
    if (m_fd >= 0) close(m_fd);
}

bool TrainingLog::Start() {
    if (m_fd < 0 || m_bFailed) return false;
    if (ftruncate(m_fd, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0) m_bFailed = true;
    return !m_bFailed;
}

bool TrainingLog::Write(std::string_view bytes) {
    if (m_fd < 0 || m_bFailed) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_bFailed = true;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TrainingLog::Close() {
    if (m_fd < 0) return false;
    const bool bClosed = close(m_fd) == 0;
    m_fd = -1;
    return bClosed && !m_bFailed;
}

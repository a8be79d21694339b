#include "ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TempNameFor(const std::string& strPath) {
    static std::atomic<unsigned> s_nCounter{0};
    return strPath + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_nCounter++);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string strPath) : m_strPath(std::move(strPath)) {
    // Write through a link to the file it names, not over the link itself.
    struct stat st{};
    if (lstat(m_strPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(m_strPath.c_str(), resolved)) m_strTempTarget = resolved;
    }
    const std::string& strTarget = m_strTempTarget.empty() ? m_strPath : m_strTempTarget;
    const bool bExists = stat(strTarget.c_str(), &st) == 0;
    // Respect a target the user made read-only: renaming over it would not.
    if (bExists && access(strTarget.c_str(), W_OK) != 0) return;
    if (bExists && S_ISDIR(st.st_mode)) return;
    if (bExists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced; write into it as it is.
        m_fd = open(strTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return;
    }
    m_strTempPath = TempNameFor(strTarget);
    m_fd = open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(std::string_view bytes) {
    if (m_fd < 0 || m_bFailed) return;
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_bFailed = true;
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool ReplacingFile::Commit() {
    if (m_fd < 0) return false;
    bool bOk = !m_bFailed;
    bOk = close(m_fd) == 0 && bOk;
    m_fd = -1;
    if (m_strTempPath.empty()) return bOk;  // written in place
    const std::string& strTarget = m_strTempTarget.empty() ? m_strPath : m_strTempTarget;
    if (bOk && std::rename(m_strTempPath.c_str(), strTarget.c_str()) == 0) {
        m_strTempPath.clear();
        return true;
    }
    Discard();
    return false;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_strTempPath.empty()) unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
}

bool ReplaceFileContent(const std::string& strPath, std::string_view content) {
    ReplacingFile file(strPath);
    file.Write(content);
    return file.Commit();
}

std::ifstream OpenForReading(const std::string& strPath, std::ios::openmode mode) {
    std::ifstream in;
    if (CanOpenForReading(strPath)) in.open(strPath, mode);
    return in;
}

bool CanOpenForReading(const std::string& strPath) {
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    bool bOk = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return bOk;
}

/*
 * Replaces a file's content all at once. The new bytes go to a uniquely named temporary file
 * beside the target, which is synced, closed and renamed over the target only by Commit. Anything
 * not committed is unlinked by Discard, which the destructor also runs. ReplaceFileContent does
 * the whole sequence in one call, and CanOpenForReading checks that a path opens for reading and
 * is not a directory.
 */
#include "ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TempNameFor(const std::string& strPath) {
    // The process id and the atomic counter keep names apart across processes and threads; O_EXCL
    // below makes any clash fail instead of overwriting.
    static std::atomic<unsigned> s_nCounter{0};
    return strPath + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(s_nCounter++);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string strPath) : m_strPath(std::move(strPath)) {
    // Respect a target the user made read-only: renaming over it would not.
    if (access(m_strPath.c_str(), F_OK) == 0 && access(m_strPath.c_str(), W_OK) != 0) return;
    struct stat st{};
    // A directory at the target path also stops before a temporary file is opened.
    if (stat(m_strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    m_strTempPath = TempNameFor(m_strPath);
    m_fd = open(m_strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(std::string_view bytes) {
    // After one failed write, later writes are skipped, so Commit sees the failure.
    if (m_fd < 0 || m_bFailed) return;
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        // An interrupted write is retried, a short write loops on the rest, and a zero return
        // counts as failure so the loop cannot spin.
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
    // The data is synced before the rename, so the name never points at content not yet on disk;
    // close's result counts as well.
    bool bOk = !m_bFailed && fsync(m_fd) == 0;
    bOk = close(m_fd) == 0 && bOk;
    m_fd = -1;
    if (bOk && std::rename(m_strTempPath.c_str(), m_strPath.c_str()) == 0) {
        m_strTempPath.clear();
        return true;
    }
    // On any failure the temporary file is removed and the target keeps its old content.
    Discard();
    return false;
}

// Clearing the descriptor and path makes repeated calls, including the destructor's after Commit,
// do nothing.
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

bool CanOpenForReading(const std::string& strPath) {
    int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st{};
    // A directory can be opened read-only, so fstat is what rejects it.
    bool bOk = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    close(fd);
    return bOk;
}

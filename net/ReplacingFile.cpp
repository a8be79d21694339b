#include "ReplacingFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names are made up afresh and created exclusively, so two runs (or a run and
// the leftover of a killed one) never share a temporary file.
constexpr int kNameAttempts = 100;

std::string RandomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string s(8, 'x');
    for (char& ch : s) ch = kAlphabet[device() % (sizeof kAlphabet - 1)];
    return s;
}

// Creates a new file beside strTarget; -1 with errno set when that fails.
int CreateUnique(const std::string& strTarget, const char* szTag, std::string& strName) {
    for (int i = 0; i < kNameAttempts; ++i) {
        strName = strTarget + szTag + RandomSuffix();
        // 0666 lets the umask decide, as for any new file.
        const int fd = open(strName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes, off_t nOffset, int& nError) {
    while (!bytes.empty()) {
        const ssize_t n = nOffset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                      : ::pwrite(fd, bytes.data(), bytes.size(), nOffset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            nError = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
        if (nOffset >= 0) nOffset += n;
    }
    return true;
}

std::string DirectoryOf(const std::string& strPath) {
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos) return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// A rename is durable only once the directory that records it is.
void SyncDirectory(const std::string& strPath) {
    const int fd = open(DirectoryOf(strPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

ReplacingFile::ReplacingFile(std::string strPath, Durability durability)
    : m_strPath(std::move(strPath)), m_strTarget(m_strPath), m_durability(durability) {
    // Write through a link to the file it names, not over the link itself.
    struct stat st{};
    if (lstat(m_strPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(m_strPath.c_str(), resolved)) m_strTarget = resolved;
    }
    const bool bExists = stat(m_strTarget.c_str(), &st) == 0;
    if (!bExists && errno != ENOENT) {
        Fail(errno);
        return;
    }
    if (bExists && S_ISDIR(st.st_mode)) {
        Fail(EISDIR);
        return;
    }
    if (bExists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced; write into it as it is. A pipe
        // that nobody reads refuses at once instead of waiting for a reader.
        m_fd = open(m_strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            Fail(errno);
            return;
        }
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_mode = Mode::Device;
        return;
    }
    // Respect a file the user made read-only, even where root could write it.
    if (bExists && ((st.st_mode & 0222) == 0 || access(m_strTarget.c_str(), W_OK) != 0)) {
        Fail(EACCES);
        return;
    }

    m_fd = CreateUnique(m_strTarget, ".tmp-", m_strTempPath);
    if (m_fd >= 0) {
        if (bExists) {
            // The owner first: changing it may clear set-id bits that the mode then restores.
            if (st.st_uid != geteuid() || st.st_gid != getegid()) (void)fchown(m_fd, st.st_uid, st.st_gid);
            fchmod(m_fd, st.st_mode & 07777);
        }
        m_mode = Mode::Beside;
        return;
    }
    const int nCreateError = errno;
    m_strTempPath.clear();
    if (bExists && (nCreateError == EACCES || nCreateError == EPERM)) {
        // The directory takes no new file, but the file itself can be written.
        m_fd = open(m_strTarget.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) {
            m_mode = Mode::InPlace;
            return;
        }
    }
    Fail(nCreateError);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Fail(int nError) {
    if (m_nError == 0) m_nError = nError ? nError : EIO;
}

void ReplacingFile::Write(std::string_view bytes) {
    if (m_mode == Mode::Closed || m_nError != 0 || m_bFinished) return;
    if (m_mode == Mode::InPlace) {
        m_strPending.append(bytes);
        return;
    }
    int nError = 0;
    if (!WriteAll(m_fd, bytes, -1, nError)) Fail(nError);
}

bool ReplacingFile::Finish() {
    if (m_mode == Mode::Closed) return false;
    if (m_bFinished) return true;
    if (m_nError == 0 && m_mode != Mode::InPlace) {
        if (m_mode == Mode::Beside && m_durability == Durability::Synced && fsync(m_fd) != 0) Fail(errno);
        if (close(m_fd) != 0) Fail(errno);
        m_fd = -1;
    }
    if (m_nError != 0) {
        Discard();
        return false;
    }
    m_bFinished = true;
    return true;
}

bool ReplacingFile::Commit() {
    std::string strFailed;
    return CommitTogether({this}, &strFailed);
}

bool ReplacingFile::Rename() {
    if (std::rename(m_strTempPath.c_str(), m_strTarget.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    m_strTempPath.clear();
    if (m_durability == Durability::Synced) SyncDirectory(m_strTarget);
    m_mode = Mode::Closed;
    return true;
}

bool ReplacingFile::WriteInPlace() {
    const off_t nSize = static_cast<off_t>(m_strPending.size());
    // Reserving the space first lets a full disk refuse before any old byte is gone.
    if (nSize > 0 && fallocate(m_fd, 0, 0, nSize) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        Fail(errno);
    } else {
        int nError = 0;
        if (!WriteAll(m_fd, m_strPending, 0, nError)) Fail(nError);
        if (m_nError == 0 && ftruncate(m_fd, nSize) != 0) Fail(errno);
        if (m_nError == 0 && m_durability == Durability::Synced && fsync(m_fd) != 0) Fail(errno);
    }
    const bool bOk = m_nError == 0;
    Discard();
    return bOk;
}

void ReplacingFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_strTempPath.empty()) unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
    m_strPending.clear();
    m_strPending.shrink_to_fit();
    m_mode = Mode::Closed;
}

bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath) {
    auto fail = [&](ReplacingFile* pFailed) {
        if (pFailedPath) *pFailedPath = pFailed->Path();
        for (ReplacingFile* pFile : files) pFile->Discard();
        return false;
    };
    for (ReplacingFile* pFile : files)
        if (!pFile->Finish()) return fail(pFile);

    // Every new content is complete. Each replaced file is kept under a
    // second name until all are in place, so a rename that still fails can
    // give the earlier ones their old content back.
    struct Placed {
        std::string strTarget;
        std::string strBackup;
    };
    std::vector<Placed> placed;
    auto rollBack = [&] {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (!it->strBackup.empty())
                std::rename(it->strBackup.c_str(), it->strTarget.c_str());
            else
                unlink(it->strTarget.c_str());
        }
    };
    for (ReplacingFile* pFile : files) {
        if (pFile->m_mode == ReplacingFile::Mode::Device) {
            pFile->Discard();
            continue;
        }
        if (pFile->m_mode == ReplacingFile::Mode::InPlace) {
            // Nothing can be kept where no file can be created.
            if (!pFile->WriteInPlace()) {
                rollBack();
                return fail(pFile);
            }
            continue;
        }
        Placed entry{pFile->m_strTarget, {}};
        if (files.size() > 1 && access(entry.strTarget.c_str(), F_OK) == 0) {
            for (int i = 0; i < kNameAttempts; ++i) {
                std::string strName = entry.strTarget + ".old-" + RandomSuffix();
                if (link(entry.strTarget.c_str(), strName.c_str()) == 0) {
                    entry.strBackup = std::move(strName);
                    break;
                }
                if (errno != EEXIST) break;
            }
        }
        if (!pFile->Rename()) {
            if (!entry.strBackup.empty()) unlink(entry.strBackup.c_str());
            rollBack();
            return fail(pFile);
        }
        placed.push_back(std::move(entry));
    }
    for (const Placed& entry : placed)
        if (!entry.strBackup.empty()) unlink(entry.strBackup.c_str());
    return true;
}

bool ReplaceFileContent(const std::string& strPath, std::string_view content, Durability durability) {
    ReplacingFile file(strPath, durability);
    file.Write(content);
    return file.Commit();
}

int ReadableFileError(const std::string& strPath) {
    // Without O_NONBLOCK, opening a pipe waits until something writes into it.
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st{};
    int nError = 0;
    if (fstat(fd, &st) != 0)
        nError = errno;
    else if (S_ISDIR(st.st_mode))
        nError = EISDIR;
    else if (!S_ISREG(st.st_mode))
        nError = kNotRegularFile;
    close(fd);
    return nError;
}

bool CanOpenForReading(const std::string& strPath) { return ReadableFileError(strPath) == 0; }

std::ifstream OpenForReading(const std::string& strPath, std::ios::openmode mode) {
    std::ifstream in;
    if (CanOpenForReading(strPath)) in.open(strPath, mode);
    return in;
}

std::string ReadErrorText(int nError) {
    if (nError == kNotRegularFile) return "Not a regular file";
    // The messages around it are English whatever the user's locale.
    static const locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (s_cLocale) return strerror_l(nError, s_cLocale);
    return "Error " + std::to_string(nError);
}

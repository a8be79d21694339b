#include "ReplacingFile.h"

#include <cerrno>
#include <csignal>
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
        // A device, pipe or socket in place of a data file is a mistake to
        // report, not a place to pour the data into (or to wait on).
        Fail(kNotRegularFile);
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
        return false;
    }
    m_strTempPath.clear();
    if (m_durability == Durability::Synced) SyncDirectory(m_strTarget);
    m_mode = Mode::Closed;
    return true;
}

bool ReplacingFile::ReserveInPlace() {
    const off_t nSize = static_cast<off_t>(m_strPending.size());
    if (nSize == 0) return true;
    // posix_fallocate falls back to writing where the file system cannot
    // reserve, but only into blocks not yet holding data: old bytes stay.
    const int nResult = posix_fallocate(m_fd, 0, nSize);
    if (nResult == 0) return true;
    Fail(nResult);
    return false;
}

bool ReplacingFile::WriteInPlace() {
    const off_t nSize = static_cast<off_t>(m_strPending.size());
    int nError = 0;
    if (!WriteAll(m_fd, m_strPending, 0, nError)) Fail(nError);
    if (m_nError == 0 && ftruncate(m_fd, nSize) != 0) Fail(errno);
    if (m_nError == 0 && m_durability == Durability::Synced && fsync(m_fd) != 0) Fail(errno);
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

namespace {

// Names the step of a commit at which a test wants the process to die, as a
// kill or a power cut would end it there.
void DieHereWhenTested(const char* szStep) {
    const char* szWanted = std::getenv("VELMOR_TEST_KILL_AT");
    if (szWanted && std::strcmp(szWanted, szStep) == 0) kill(getpid(), SIGKILL);
}

constexpr const char* kRecordHeader = "velmor commit record 1";

// One file of a set being put in place: its final name, the complete new
// content beside it and the name its old content is kept under meanwhile.
struct RecordEntry {
    std::string strTarget;
    std::string strTemp;
    std::string strBackup;  ///< empty when there was no old file
    bool bBackupByRename = false;
};

bool Exists(const std::string& strPath) {
    struct stat st{};
    return !strPath.empty() && lstat(strPath.c_str(), &st) == 0;
}

// The record is written beside its name and renamed in, so a kill while it
// is written leaves no record at all, and it is on disk before any rename
// it describes.
int WriteRecord(const std::string& strRecordPath, bool bUndo, const std::vector<RecordEntry>& entries) {
    std::string text = std::string(kRecordHeader) + "\n" + (bUndo ? "undo" : "forward") + "\n";
    for (const RecordEntry& e : entries) {
        for (const std::string* p : {&e.strTarget, &e.strTemp, &e.strBackup})
            if (p->find('\n') != std::string::npos) return EINVAL;
        text += e.strTarget + "\n" + e.strTemp + "\n" + e.strBackup + "\n";
    }
    text += "end\n";
    std::string strTemp;
    const int fd = CreateUnique(strRecordPath, ".tmp-", strTemp);
    if (fd < 0) return errno;
    int nError = 0;
    if (WriteAll(fd, text, -1, nError) && fsync(fd) != 0) nError = errno;
    if (close(fd) != 0 && nError == 0) nError = errno;
    if (nError == 0 && std::rename(strTemp.c_str(), strRecordPath.c_str()) != 0) nError = errno;
    if (nError != 0) {
        unlink(strTemp.c_str());
        return nError;
    }
    SyncDirectory(strRecordPath);
    return 0;
}

void RemoveRecord(const std::string& strRecordPath) {
    if (strRecordPath.empty()) return;
    unlink(strRecordPath.c_str());
    SyncDirectory(strRecordPath);
}

// Puts every new content that is still beside its target in place, then
// drops the old contents kept aside. Safe to repeat after a kill anywhere.
int RollForward(const std::vector<RecordEntry>& entries) {
    for (const RecordEntry& e : entries) {
        if (!Exists(e.strTemp)) continue;  // already in place
        if (std::rename(e.strTemp.c_str(), e.strTarget.c_str()) != 0) return errno;
        SyncDirectory(e.strTarget);
    }
    for (const RecordEntry& e : entries)
        if (Exists(e.strBackup)) unlink(e.strBackup.c_str());
    return 0;
}

// Gives every target its old content back (or removes a target that had
// none), then drops the new contents. Safe to repeat after a kill anywhere.
int RollBack(const std::vector<RecordEntry>& entries) {
    int nError = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const RecordEntry& e = *it;
        if (Exists(e.strBackup)) {
            // A link to the same file is left by rename, so it goes by hand.
            if (std::rename(e.strBackup.c_str(), e.strTarget.c_str()) != 0 && nError == 0) nError = errno;
            if (Exists(e.strBackup)) unlink(e.strBackup.c_str());
            SyncDirectory(e.strTarget);
        } else if (e.strBackup.empty() && !e.strTemp.empty() && !Exists(e.strTemp)) {
            unlink(e.strTarget.c_str());  // new in place of nothing
        }
        if (Exists(e.strTemp)) unlink(e.strTemp.c_str());
    }
    return nError;
}

bool ReadRecord(const std::string& strRecordPath, bool& bUndo, std::vector<RecordEntry>& entries) {
    std::ifstream in = OpenForReading(strRecordPath, std::ios::binary);
    if (!in.is_open()) return false;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 3 || lines.front() != kRecordHeader || lines.back() != "end" || (lines.size() - 3) % 3 != 0)
        return false;
    if (lines[1] != "forward" && lines[1] != "undo") return false;
    bUndo = lines[1] == "undo";
    // A record may come with a working directory from anywhere: it names
    // files of its own directory only, by the names a commit gives them, so
    // that carrying it out never renames or removes another file. The
    // directory is the record's, wherever the working directory has moved.
    const std::size_t nSlash = strRecordPath.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? std::string() : strRecordPath.substr(0, nSlash + 1);
    auto nameOf = [](const std::string& strPath) { return strPath.substr(strPath.rfind('/') + 1); };
    for (size_t i = 2; i + 1 < lines.size(); i += 3) {
        const std::string strTarget = nameOf(lines[i]), strTemp = nameOf(lines[i + 1]), strBackup = nameOf(lines[i + 2]);
        if (strTarget.empty() || strTarget == "." || strTarget == "..") return false;
        if (!strTemp.starts_with(strTarget + ".tmp-")) return false;
        if (!lines[i + 2].empty() && !strBackup.starts_with(strTarget + ".old-")) return false;
        entries.push_back({strDir + strTarget, strDir + strTemp, lines[i + 2].empty() ? std::string() : strDir + strBackup,
                           false});
    }
    return true;
}

}  // namespace

CommitRecovery FinishInterruptedCommit(const std::string& strRecordPath, int* pError) {
    auto failed = [&](int nError) {
        if (pError) *pError = nError;
        return CommitRecovery::Failed;
    };
    struct stat st{};
    if (lstat(strRecordPath.c_str(), &st) != 0) return errno == ENOENT ? CommitRecovery::None : failed(errno);
    bool bUndo = false;
    std::vector<RecordEntry> entries;
    if (!ReadRecord(strRecordPath, bUndo, entries)) return failed(EINVAL);
    if (const int nError = bUndo ? RollBack(entries) : RollForward(entries)) return failed(nError);
    RemoveRecord(strRecordPath);
    return bUndo ? CommitRecovery::Undone : CommitRecovery::Finished;
}

bool CommitTogether(std::initializer_list<ReplacingFile*> files, std::string* pFailedPath,
                    const std::string& strRecordPath) {
    auto fail = [&](const std::string& strPath) {
        if (pFailedPath) *pFailedPath = strPath;
        for (ReplacingFile* pFile : files) pFile->Discard();
        return false;
    };
    for (ReplacingFile* pFile : files)
        if (!pFile->Finish()) return fail(pFile->Path());

    // Files written in place have no old copy to fall back on: every one of
    // them gets its room on the disk before any is overwritten.
    for (ReplacingFile* pFile : files)
        if (pFile->m_mode == ReplacingFile::Mode::InPlace && !pFile->ReserveInPlace()) return fail(pFile->Path());

    // Every new content is complete. Each replaced file is kept under a
    // second name until all are in place, so that a failure, or the next run
    // after a kill, can give the earlier ones their old content back.
    const bool bSet = files.size() > 1;
    std::vector<RecordEntry> entries;
    std::vector<ReplacingFile*> beside;
    auto dropBackups = [&] {
        for (const RecordEntry& e : entries)
            if (!e.bBackupByRename && Exists(e.strBackup)) unlink(e.strBackup.c_str());
    };
    for (ReplacingFile* pFile : files) {
        if (pFile->m_mode != ReplacingFile::Mode::Beside) continue;
        RecordEntry entry{pFile->m_strTarget, pFile->m_strTempPath, {}, false};
        if (bSet && access(entry.strTarget.c_str(), F_OK) == 0) {
            for (int i = 0; i < kNameAttempts && entry.strBackup.empty(); ++i) {
                std::string strName = entry.strTarget + ".old-" + RandomSuffix();
                if (link(entry.strTarget.c_str(), strName.c_str()) == 0) {
                    entry.strBackup = std::move(strName);
                } else if (errno != EEXIST) {
                    // No hard links here: the old file is moved aside instead,
                    // when it is a file (a directory refuses links too).
                    struct stat st{};
                    if (lstat(entry.strTarget.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
                    entry.strBackup = std::move(strName);
                    entry.bBackupByRename = true;
                }
            }
            if (entry.strBackup.empty()) {
                dropBackups();
                return fail(pFile->Path());
            }
        }
        entries.push_back(std::move(entry));
        beside.push_back(pFile);
    }
    const bool bRecord = bSet && !strRecordPath.empty() && entries.size() > 1;
    if (bRecord) {
        if (const int nError = WriteRecord(strRecordPath, false, entries)) {
            dropBackups();
            for (ReplacingFile* pFile : files) pFile->Fail(nError);
            return fail(strRecordPath);
        }
        DieHereWhenTested("commit-record");
    }

    auto undo = [&](ReplacingFile* pFailed) {
        if (bRecord) WriteRecord(strRecordPath, true, entries);
        RollBack(entries);
        for (ReplacingFile* pFile : beside) pFile->m_strTempPath.clear();  // RollBack removed them
        RemoveRecord(bRecord ? strRecordPath : std::string());
        return fail(pFailed->Path());
    };
    for (size_t i = 0; i < beside.size(); ++i) {
        const RecordEntry& entry = entries[i];
        if (entry.bBackupByRename && std::rename(entry.strTarget.c_str(), entry.strBackup.c_str()) != 0) {
            beside[i]->Fail(errno);
            return undo(beside[i]);
        }
        if (!beside[i]->Rename()) return undo(beside[i]);
        if (i == 0) DieHereWhenTested("first-rename");
    }
    for (ReplacingFile* pFile : files)
        if (pFile->m_mode == ReplacingFile::Mode::InPlace && !pFile->WriteInPlace()) return undo(pFile);
    for (const RecordEntry& e : entries)
        if (Exists(e.strBackup)) unlink(e.strBackup.c_str());
    RemoveRecord(bRecord ? strRecordPath : std::string());
    return true;
}

bool ReplaceFileContent(const std::string& strPath, std::string_view content, Durability durability) {
    ReplacingFile file(strPath, durability);
    file.Write(content);
    return file.Commit();
}

int SpecialFileError(const std::string& strPath) {
    struct stat st{};
    if (stat(strPath.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return 0;
    return kNotRegularFile;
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

#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include <grp.h>

#include <gtest/gtest.h>

#include "ReplacingFile.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

size_t EntryCount(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ReplacingFile, ReplacesTheWholeContent) {
    TempDir dir;
    WriteFile(dir / "a.txt", "old content that is longer");
    EXPECT_TRUE(ReplaceFileContent(dir / "a.txt", "new"));
    EXPECT_EQ(ReadFile(dir / "a.txt"), "new");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left behind
}

TEST(ReplacingFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    WriteFile(dir / "weights.mlp", "good data");
    {
        FileSizeLimit limit(16);
        EXPECT_FALSE(ReplaceFileContent(dir / "weights.mlp", std::string(4096, 'x')));
    }
    EXPECT_EQ(ReadFile(dir / "weights.mlp"), "good data");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplacingFile, UncommittedFileLeavesNothing) {
    TempDir dir;
    WriteFile(dir / "log.txt", "before");
    {
        ReplacingFile file(dir / "log.txt");
        ASSERT_TRUE(file.IsOpen());
        file.Write("half a log");
    }
    EXPECT_EQ(ReadFile(dir / "log.txt"), "before");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplacingFile, RefusesDirectoriesAndMissingDirectories) {
    TempDir dir;
    fs::create_directory(dir.Path() / "sub");
    EXPECT_FALSE(ReplacingFile(dir / "sub").IsOpen());
    EXPECT_FALSE(ReplaceFileContent(dir / "missing/a.txt", "x"));
}

// A link is followed to the file it names; a device, pipe or socket there is
// refused and named as such, never written into.
TEST(ReplacingFile, WritesThroughALinkButNotIntoDevices) {
    TempDir dir;
    WriteFile(dir / "real.txt", "old");
    fs::create_symlink(dir.Path() / "real.txt", dir.Path() / "link.txt");
    EXPECT_TRUE(ReplaceFileContent(dir / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
    fs::create_symlink("/dev/null", dir.Path() / "trained_w12f.mlp");
    ReplacingFile file(dir / "trained_w12f.mlp");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), kNotRegularFile);
    EXPECT_EQ(SpecialFileError(dir / "trained_w12f.mlp"), kNotRegularFile);
    EXPECT_EQ(SpecialFileError(dir / "real.txt"), 0);
    EXPECT_EQ(SpecialFileError(dir / "missing.txt"), 0);
    EXPECT_FALSE(ReplaceFileContent("/dev/full", "x"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "trained_w12f.mlp"));
    EXPECT_EQ(EntryCount(dir.Path()), 3u);
}

// Runs fn in a child process without the rights of root (as nobody when the
// tests run as root); its result, or nothing when rights cannot be dropped.
std::optional<int> RunUnprivileged(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        _exit(fn());
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) == 77) return std::nullopt;
    return WEXITSTATUS(nStatus);
}

TEST(ReplacingFile, KeepsThePermissionBitsOfTheReplacedFile) {
    TempDir dir;
    WriteFile(dir / "report.txt", "old");
    chmod((dir / "report.txt").c_str(), 0640);
    ASSERT_TRUE(ReplaceFileContent(dir / "report.txt", "new"));
    struct stat st{};
    ASSERT_EQ(stat((dir / "report.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A new file gets what the umask allows, not the 0600 of a private temporary file.
    const mode_t nOld = umask(022);
    ASSERT_TRUE(ReplaceFileContent(dir / "fresh.txt", "x"));
    umask(nOld);
    ASSERT_EQ(stat((dir / "fresh.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(ReplacingFile, RefusesAFileMadeReadOnlyEvenForRoot) {
    TempDir dir;
    WriteFile(dir / "w12f.mlp", "good");
    chmod((dir / "w12f.mlp").c_str(), 0444);
    ReplacingFile file(dir / "w12f.mlp");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), EACCES);
    EXPECT_EQ(ReadFile(dir / "w12f.mlp"), "good");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

// Leftovers of killed runs, under the names they had or any other, neither
// block a later run nor get taken for its file.
TEST(ReplacingFile, TemporaryNamesAreFreshEveryTime) {
    TempDir dir;
    WriteFile(dir / "a.txt", "old");
    WriteFile(dir / ("a.txt.tmp-" + std::to_string(getpid()) + "-0"), "leftover");
    ReplacingFile first(dir / "a.txt");
    ReplacingFile second(dir / "a.txt");
    ASSERT_TRUE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    first.Write("first");
    second.Write("second");
    EXPECT_TRUE(first.Commit());
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadFile(dir / "a.txt"), "second");
    EXPECT_EQ(EntryCount(dir.Path()), 2u);  // the file and the old leftover
}

TEST(ReplacingFile, WritesInPlaceWhenOnlyTheFileIsWritable) {
    TempDir dir;
    WriteFile(dir / "klasif_tablica.txt", "an old report that is longer");
    chmod((dir / "klasif_tablica.txt").c_str(), 0666);
    const std::string strPath = dir / "klasif_tablica.txt";
    const std::optional<int> result = RunUnprivileged([&] {
        if (geteuid() != 0) chmod(dir.Path().c_str(), 0555);
        return ReplaceFileContent(strPath, "new") ? 0 : 1;
    });
    chmod(dir.Path().c_str(), 0755);
    if (!result) GTEST_SKIP() << "cannot drop the rights of root here";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(ReadFile(strPath), "new");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplacingFile, NeverWaitsForAPipe) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pixels_val.txt").c_str(), 0644), 0);
    // A reader that never reads: a write into the pipe would block once it is full.
    const int nReader = open((dir / "pixels_val.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(nReader, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ReplaceFileContent(dir / "pixels_val.txt", std::string(1 << 20, 'x')));
    close(nReader);
    EXPECT_EQ(ReadableFileError(dir / "pixels_val.txt"), kNotRegularFile);
    EXPECT_FALSE(OpenForReading(dir / "pixels_val.txt").is_open());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ReplacingFile, ReadableFileErrorGivesTheReason) {
    TempDir dir;
    WriteFile(dir / "a.txt", "");
    EXPECT_EQ(ReadableFileError(dir / "a.txt"), 0);
    EXPECT_TRUE(CanOpenForReading(dir / "a.txt"));
    EXPECT_EQ(ReadableFileError(dir.Path().string()), EISDIR);
    EXPECT_EQ(ReadableFileError(dir / "none.txt"), ENOENT);
    EXPECT_EQ(ReadErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(ReadErrorText(EACCES), "Permission denied");
    EXPECT_EQ(ReadErrorText(kNotRegularFile), "Not a regular file");
}

// Two files as one set: when either cannot be written, neither old file
// changes and no temporary or kept-aside file stays.
TEST(CommitTogether, ReplacesBothOrNeither) {
    TempDir dir;
    for (int nFailing = 0; nFailing < 2; ++nFailing) {
        WriteFile(dir / "w12", "old 1");
        WriteFile(dir / "w23", "old 2");
        ReplacingFile first(dir / "w12"), second(dir / "w23");
        first.Write("new 1");
        {
            FileSizeLimit limit(64);
            (nFailing == 0 ? first : second).Write(std::string(4096, 'x'));
        }
        (nFailing == 0 ? second : first).Write("fine");
        std::string strFailed;
        EXPECT_FALSE(CommitTogether({&first, &second}, &strFailed));
        EXPECT_EQ(strFailed, nFailing == 0 ? dir / "w12" : dir / "w23");
        EXPECT_EQ(ReadFile(dir / "w12"), "old 1");
        EXPECT_EQ(ReadFile(dir / "w23"), "old 2");
        EXPECT_EQ(EntryCount(dir.Path()), 2u);
    }
    ReplacingFile first(dir / "w12"), second(dir / "w23");
    first.Write("new 1");
    second.Write("new 2");
    EXPECT_TRUE(CommitTogether({&first, &second}));
    EXPECT_EQ(ReadFile(dir / "w12"), "new 1");
    EXPECT_EQ(ReadFile(dir / "w23"), "new 2");
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

// Names in dir, sorted, and what each holds.
std::map<std::string, std::string> Contents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir)) contents[entry.path().filename().string()] = ReadFile(entry.path());
    return contents;
}

// A process killed at any step of a set's commit, here at the steps named by
// the test hook, leaves a record from which the next run completes the set:
// the pair is then the new one whole, with nothing left beside it.
TEST(CommitTogether, AKilledCommitIsCompletedFromItsRecord) {
    for (const char* szStep : {"commit-record", "first-rename"}) {
        SCOPED_TRACE(szStep);
        TempDir dir;
        WriteFile(dir / "w12", "old 1");
        WriteFile(dir / "w23", "old 2");
        const std::string strRecord = CommitRecordPath(dir / "w12");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("VELMOR_TEST_KILL_AT", szStep, 1);
            ReplacingFile first(dir / "w12"), second(dir / "w23");
            first.Write("new 1");
            second.Write("new 2");
            CommitTogether({&first, &second}, nullptr, strRecord);
            _exit(0);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL);
        ASSERT_TRUE(fs::exists(strRecord));
        EXPECT_EQ(FinishInterruptedCommit(strRecord), CommitRecovery::Finished);
        EXPECT_EQ(Contents(dir.Path()), (std::map<std::string, std::string>{{"w12", "new 1"}, {"w23", "new 2"}}));
        EXPECT_EQ(FinishInterruptedCommit(strRecord), CommitRecovery::None);
    }
}

// A rename that fails after the first file went in puts the first back.
TEST(CommitTogether, ARenameThatFailsPutsTheFirstFileBack) {
    TempDir dir;
    WriteFile(dir / "w12", "old 1");
    WriteFile(dir / "w23", "old 2");
    ReplacingFile first(dir / "w12"), second(dir / "w23");
    first.Write("new 1");
    second.Write("new 2");
    // The second new content vanishes before it can be renamed in.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (entry.path().filename().string().starts_with("w23.tmp-")) fs::remove(entry.path());
    std::string strFailed;
    EXPECT_FALSE(CommitTogether({&first, &second}, &strFailed, CommitRecordPath(dir / "w12")));
    EXPECT_EQ(strFailed, dir / "w23");
    EXPECT_EQ(Contents(dir.Path()), (std::map<std::string, std::string>{{"w12", "old 1"}, {"w23", "old 2"}}));
}

// A record that is not one is left for the user to look at; nothing is touched.
TEST(CommitTogether, ARecordThatIsNotOneIsNotCarriedOut) {
    TempDir dir;
    WriteFile(dir / "w12", "old 1");
    WriteFile(dir / "w12.commit", "velmor commit record 1\nforward\n" + (dir / "w12") + "\n");
    int nError = 0;
    EXPECT_EQ(FinishInterruptedCommit(dir / "w12.commit", &nError), CommitRecovery::Failed);
    EXPECT_EQ(nError, EINVAL);
    EXPECT_EQ(ReadFile(dir / "w12"), "old 1");
    EXPECT_TRUE(fs::exists(dir / "w12.commit"));
}

// A record names files of its own directory by the names a commit gives
// them; one that names others (a working directory handed over by someone
// else) is not carried out, and no other file is renamed or removed.
TEST(CommitTogether, ARecordNamingOtherFilesIsNotCarriedOut) {
    TempDir dir, elsewhere;
    WriteFile(dir / "w12", "old 1");
    WriteFile(dir / "notes.txt", "keep");
    WriteFile(elsewhere / "victim", "keep too");
    const struct {
        const char* name;
        std::string target, temp, backup;
    } records[] = {
        {"ATempOfAnotherName", dir / "w12", dir / "notes.txt", ""},
        {"ABackupOfAnotherName", dir / "w12", dir / "w12.tmp-aaaaaaaa", dir / "notes.txt"},
        {"UpTheTree", dir / "..", dir / "...tmp-aaaaaaaa", ""},
    };
    WriteFile(dir / "w12.tmp-aaaaaaaa", "new 1");
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        WriteFile(dir / "w12.commit",
                  "velmor commit record 1\nundo\n" + r.target + "\n" + r.temp + "\n" + r.backup + "\nend\n");
        EXPECT_EQ(FinishInterruptedCommit(dir / "w12.commit"), CommitRecovery::Failed);
        EXPECT_EQ(ReadFile(dir / "notes.txt"), "keep");
        EXPECT_EQ(ReadFile(dir / "w12"), "old 1");
    }
    // Paths of another directory are taken as names in the record's own.
    WriteFile(dir / "w12.commit", "velmor commit record 1\nforward\n" + (elsewhere / "w12") + "\n" +
                                      (elsewhere / "w12.tmp-aaaaaaaa") + "\n\nend\n");
    EXPECT_EQ(FinishInterruptedCommit(dir / "w12.commit"), CommitRecovery::Finished);
    EXPECT_EQ(ReadFile(dir / "w12"), "new 1");
    EXPECT_EQ(ReadFile(elsewhere / "victim"), "keep too");
    EXPECT_FALSE(fs::exists(elsewhere / "w12"));
}

// Where the directory takes no new file (immutable) the files are written in
// place; a second file that does not fit must not leave the first replaced.
TEST(CommitTogether, InPlaceFilesAllGetTheirRoomBeforeAnyIsWritten) {
    TempDir dir;
    WriteFile(dir / "w12", "old 1");
    WriteFile(dir / "w23", "old 2");
    if (std::system(("chattr +i '" + dir.Path().string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make an immutable directory here";
    bool bCommitted = true;
    std::string strFailed;
    {
        ReplacingFile first(dir / "w12"), second(dir / "w23");
        first.Write("new 1");
        second.Write(std::string(8192, 'x'));
        FileSizeLimit limit(4096);
        bCommitted = CommitTogether({&first, &second}, &strFailed, CommitRecordPath(dir / "w12"));
    }
    std::system(("chattr -i '" + dir.Path().string() + "'").c_str());
    EXPECT_FALSE(bCommitted);
    EXPECT_EQ(strFailed, dir / "w23");
    EXPECT_EQ(Contents(dir.Path()), (std::map<std::string, std::string>{{"w12", "old 1"}, {"w23", "old 2"}}));
}

}  // namespace

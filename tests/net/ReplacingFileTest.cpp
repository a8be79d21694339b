#include <csignal>
#include <filesystem>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "ReplacingFile.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Lowers the file-size limit for one scope, so writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of killing the process
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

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

TEST(ReplacingFile, WritesThroughALinkAndIntoDevices) {
    TempDir dir;
    WriteFile(dir / "real.txt", "old");
    fs::create_symlink(dir.Path() / "real.txt", dir.Path() / "link.txt");
    EXPECT_TRUE(ReplaceFileContent(dir / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
    // A device cannot be replaced by a file: /dev/null takes the bytes, /dev/full refuses them.
    EXPECT_TRUE(ReplaceFileContent("/dev/null", "x"));
    EXPECT_FALSE(ReplaceFileContent("/dev/full", "x"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(ReplacingFile, CanOpenForReadingRejectsDirectories) {
    TempDir dir;
    WriteFile(dir / "a.txt", "");
    EXPECT_TRUE(CanOpenForReading(dir / "a.txt"));
    EXPECT_FALSE(CanOpenForReading(dir.Path().string()));
    EXPECT_FALSE(CanOpenForReading(dir / "none.txt"));
}

}  // namespace

/*
 * Tests ListDirectory, the path-splitting helpers DirectoryOfPath, LastPathComponent and
 * TitleOfName, and NaturalLess. A fixture fills a temporary directory with names that differ in
 * case, digit runs, dots and kind. The listing tests check which names a pattern selects, their
 * order and the path built for each. Parameterised cases pin path splitting at the last separator
 * and the last dot. Pair and triple checks show that NaturalLess is a strict total order, which
 * sorting relies on.
 */
#include <algorithm>
#include <filesystem>
#include <ostream>

#include <gtest/gtest.h>

#include "DirectoryListing.h"
#include "TestFiles.h"

namespace {

// Keeps only the names, so a whole listing can be compared in order with one EXPECT_EQ.
std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) names.push_back(entry.strName);
    return names;
}

// A sample directory as users fill one: pictures, a note, and a
// subdirectory whose name looks like a picture.
class SampleDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // "a.bmp.txt", "bmp" and "noext" check that only a name ending in ".bmp" matches that
        // pattern, and each file holds one byte.
        for (const char* name : {"b.bmp", "notes.txt", "10.bmp", "a.bmp", "X1.BMP", "2.bmp", "a.bmp.txt", "bmp", "noext"})
            WriteFile(m_dir / name, "x");
        // A subdirectory whose name matches "*.bmp": listings must include it with bDirectory set.
        std::filesystem::create_directory(m_dir.Path() / "x.bmp");
    }
    TempDir m_dir;
};

}  // namespace

TEST_F(SampleDirectory, BmpPatternMatchesAnyCaseAndMarksDirectories) {
    const std::vector<DirEntry> entries = ListDirectory(m_dir.Path().string(), "*.bmp");
    // Digit runs compare by value, so "2.bmp" precedes "10.bmp". Letters ignore case, so "x.bmp"
    // and "X1.BMP" come after "b.bmp". "a.bmp.txt" is left out because it does not end in ".bmp".
    EXPECT_EQ((std::vector<std::string>{"2.bmp", "10.bmp", "a.bmp", "b.bmp", "x.bmp", "X1.BMP"}), Names(entries));
    for (const DirEntry& entry : entries) {
        // strPath is the directory and the name joined by exactly one '/'.
        EXPECT_EQ(m_dir.Path().string() + "/" + entry.strName, entry.strPath);
        EXPECT_EQ(entry.strName == "x.bmp", entry.bDirectory) << entry.strName;
    }
}

TEST_F(SampleDirectory, AllPatternListsEveryNameButTheDotEntries) {
    // "*.*" also matches "bmp" and "noext", which have no dot, so it acts as match-all. Only "."
    // and ".." are left out.
    EXPECT_EQ((std::vector<std::string>{"2.bmp", "10.bmp", "a.bmp", "a.bmp.txt", "b.bmp", "bmp", "noext", "notes.txt",
                                        "x.bmp", "X1.BMP"}),
              Names(ListDirectory(m_dir.Path().string(), "*.*")));
}

TEST_F(SampleDirectory, TrailingSeparatorIsNotDoubled) {
    // The trailing '/' must not give "//" in strPath. "*.txt" matches "a.bmp.txt" and "notes.txt",
    // and the first sorts first.
    const std::vector<DirEntry> entries = ListDirectory(m_dir.Path().string() + "/", "*.txt");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(m_dir.Path().string() + "/a.bmp.txt", entries[0].strPath);
}

TEST(ListDirectory, IsEmptyWhenTheDirectoryCannotBeListed) {
    TempDir dir;
    WriteFile(dir / "file.bmp", "x");
    // A missing directory, a path to a file and an empty path all give an empty list instead of an
    // error. The last check shows that the same directory lists normally.
    EXPECT_TRUE(ListDirectory(dir / "missing", "*.*").empty());
    EXPECT_TRUE(ListDirectory(dir / "file.bmp", "*.*").empty());
    EXPECT_TRUE(ListDirectory("", "*.*").empty());
    EXPECT_EQ(1u, ListDirectory(dir.Path().string(), "*.bmp").size());
}

struct PathCase {
    const char* name;
    const char* path;
    const char* directory;
    const char* last;
    const char* title;
};

// Prints the quoted path, so a failing case shows its input, including any bytes above 0x7F.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitAtTheLastSeparatorAndDot) {
    const PathCase& c = GetParam();
    EXPECT_EQ(c.directory, DirectoryOfPath(c.path));
    EXPECT_EQ(c.last, LastPathComponent(c.path));
    EXPECT_EQ(c.title, TitleOfName(LastPathComponent(c.path)));
}

// DirectoryOfPath keeps "/" for a file in the root and gives "" when there is no separator.
// TitleOfName cuts only at the last dot, so "a.b.bmp" gives "a.b". Bytes above 0x7F pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, PathParts, ::testing::Values(
    PathCase{"OnlyTheLastDotEndsTheTitle", "/home/u/uzorci/A/a.b.bmp", "/home/u/uzorci/A", "a.b.bmp", "a.b"},
    PathCase{"UpperCaseExtension", "/data/X1.BMP", "/data", "X1.BMP", "X1"},
    PathCase{"DirectoryName", "/plates/017", "/plates", "017", "017"},
    PathCase{"FileInTheRoot", "/x.bmp", "/", "x.bmp", "x"},
    PathCase{"NoSeparator", "x.bmp", "", "x.bmp", "x"},
    PathCase{"DotOnlyInTheDirectory", "/dir.d/noext", "/dir.d", "noext", "noext"},
    PathCase{"Cp1250BytesStay", "/a/\xC8" "a.bmp", "/a", "\xC8" "a.bmp", "\xC8" "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TitleOfName, KeepsADotInTheDirectoryPart) {
    // The dot in "dir.d" comes before the last '/', so it does not start an extension and the
    // whole string is kept.
    EXPECT_EQ("dir.d/noext", TitleOfName("dir.d/noext"));
}

struct OrderCase {
    const char* a;
    const char* b;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.a << " < " << c.b; }

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, FirstComesBeforeSecond) {
    EXPECT_TRUE(NaturalLess(GetParam().a, GetParam().b));
    EXPECT_FALSE(NaturalLess(GetParam().b, GetParam().a));
}

// "99999999999999999999" and the 21-digit number both exceed the range of a 64-bit integer, so
// digit runs must order by value at any length. The last two pairs tie in natural order and fall
// back to bytes: '0' (0x30) precedes '1', and 'X' (0x58) precedes 'x' (0x78).
INSTANTIATE_TEST_SUITE_P(Names, NaturalOrder, ::testing::Values(
    OrderCase{"2.bmp", "10.bmp"},
    OrderCase{"a2.bmp", "a10.bmp"},
    OrderCase{"a9b", "a10a"},
    OrderCase{"a.bmp", "a1.bmp"},
    OrderCase{"a", "B"},
    OrderCase{"a", "ab"},
    OrderCase{"99999999999999999999", "100000000000000000000"},
    // Equal in natural order: byte order decides.
    OrderCase{"01", "1"},
    OrderCase{"X1.BMP", "x1.bmp"}));

// Sorting needs a strict order; check it over names that tie in one way or another.
TEST(NaturalLess, IsAStrictTotalOrder) {
    // 21 names, among them the empty string, leading zeros, mixed case, punctuation and a byte
    // above 0x7F. The loops below check 21 x 21 pairs and 9,261 triples.
    const std::vector<std::string> names = {"", "0", "00", "1", "01", "2", "10", "a", "A", "a1", "A01", "a01b",
                                            "a.bmp", "a1.bmp", "b", "_", "~", "\xC8", "9z", "z9", "10.bmp"};
    for (const std::string& a : names) {
        EXPECT_FALSE(NaturalLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                // For distinct names exactly one direction must hold. Names that tie naturally,
                // like "01" and "1", pass only through the byte fallback.
                EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
            }
            for (const std::string& c : names) {
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    // Transitivity is checked for every triple where the first two comparisons
                    // hold.
                    EXPECT_TRUE(NaturalLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

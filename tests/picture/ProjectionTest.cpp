/*
 * Tests WriteProjection, which reads a pattern text file and writes its projection file, and
 * ComputeProjection, the in-memory form. A projection is 52 "%f " items: first one ratio per row
 * (the number of items equal to 1 divided by the 20 columns), then one per column (divided by the
 * 32 rows). The file cases compare the written text exactly; the other tests check the result
 * codes when the pattern cannot be read or the projection cannot be written.
 */
#include <filesystem>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "Projection.h"
#include "TestFiles.h"

namespace {

// A pattern file as the pattern writer makes it: 32 lines of 20 "%d " items.
std::string PatternText(const std::function<int(int nRow, int nColumn)>& value) {
    // value is called once per row and column, top row first; every item, the last of a row
    // included, is followed by a space.
    std::string text;
    for (int r = 0; r < kPatternRows; ++r) {
        for (int c = 0; c < kPatternColumns; ++c) text += std::to_string(value(r, c)) + " ";
        text += '\n';
    }
    return text;
}

std::string Repeat(const std::string& item, int nTimes) {
    std::string text;
    for (int i = 0; i < nTimes; ++i) text += item;
    return text;
}

}  // namespace

// name names and prints the case; pattern is the whole text of the pattern file; projection is the
// exact text the projection file must hold.
struct ProjectionCase {
    const char* name;
    std::string pattern;
    std::string projection;
};

// Prints only the name, so a failing case does not dump the long pattern text.
void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

class ProjectionFile : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(ProjectionFile, HoldsTheRowAndColumnRatios) {
    TempDir dir;
    WriteFile(dir / "pixel_values.txt", GetParam().pattern);
    ASSERT_EQ(ProjectionResult::Written, WriteProjection(dir / "pixel_values.txt", dir / "projekcija.txt"));
    EXPECT_EQ(GetParam().projection, ReadFile(dir / "projekcija.txt"));
}

// Traced: in BottomRow, row 31 holds 20 of 20 ones, so 1.000000, and each column holds 1 of 32, so
// 0.031250; in RightColumn, each row holds 1 of 20, so 0.050000, and column 19 holds 32 of 32; in
// ColourTokenAndShortFile, row 0 holds ones at columns 0, 2 and 3, so 3 / 20 = 0.150000, and those
// three columns hold 1 / 32 each.
INSTANTIATE_TEST_SUITE_P(Patterns, ProjectionFile, ::testing::Values(
    ProjectionCase{"AllWhite", PatternText([](int, int) { return 0; }), Repeat("0.000000 ", 52)},
    ProjectionCase{"AllBlack", PatternText([](int, int) { return 1; }), Repeat("1.000000 ", 52)},
    ProjectionCase{"BottomRow", PatternText([](int r, int) { return r == 31 ? 1 : 0; }),
                   Repeat("0.000000 ", 31) + "1.000000 " + Repeat("0.031250 ", 20)},
    ProjectionCase{"TopLeftPixel", PatternText([](int r, int c) { return r == 0 && c == 0 ? 1 : 0; }),
                   "0.050000 " + Repeat("0.000000 ", 31) + "0.031250 " + Repeat("0.000000 ", 19)},
    ProjectionCase{"RightColumn", PatternText([](int, int c) { return c == 19 ? 1 : 0; }),
                   Repeat("0.050000 ", 32) + Repeat("0.000000 ", 19) + "1.000000 "},
    // Only 1 is black; 2 and -1 are not.
    ProjectionCase{"OtherNumbersAreNotBlack", PatternText([](int r, int c) { return r != 0 ? 0 : c == 4 ? 1 : c % 2 ? 2 : -1; }),
                   "0.050000 " + Repeat("0.000000 ", 31) + Repeat("0.000000 ", 4) + "0.031250 " + Repeat("0.000000 ", 15)},
    // A colour token reads as one 0, so the items after it stay in place;
    // the missing rest reads as 0.
    ProjectionCase{"ColourTokenAndShortFile", "1 200.200.200 1 1 \n",
                   "0.150000 " + Repeat("0.000000 ", 31) + "0.031250 0.000000 0.031250 0.031250 " +
                       Repeat("0.000000 ", 16)},
    ProjectionCase{"EmptyFile", "", Repeat("0.000000 ", 52)}),
    [](const auto& info) { return std::string(info.param.name); });

// A complete projection is written first, so that the two failing calls (a file that does not
// exist, and a directory given as the pattern) can be shown to leave it byte for byte as it was.
TEST(WriteProjection, MissingPatternLeavesTheOldProjection) {
    TempDir dir;
    WriteFile(dir / "pixel_values.txt", PatternText([](int, int) { return 1; }));
    ASSERT_EQ(ProjectionResult::Written, WriteProjection(dir / "pixel_values.txt", dir / "projekcija.txt"));
    const std::string before = ReadFile(dir / "projekcija.txt");
    EXPECT_EQ(ProjectionResult::NoPattern, WriteProjection(dir / "missing.txt", dir / "projekcija.txt"));
    EXPECT_EQ(ProjectionResult::NoPattern, WriteProjection(dir.Path().string(), dir / "projekcija.txt"));
    EXPECT_EQ(before, ReadFile(dir / "projekcija.txt"));
}

TEST(WriteProjection, MissingPatternCreatesNoProjection) {
    TempDir dir;
    EXPECT_EQ(ProjectionResult::NoPattern, WriteProjection(dir / "missing.txt", dir / "projekcija.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "projekcija.txt"));
}

// Three outputs that cannot be written: a file in a directory that does not exist, a path that is
// a directory, and /dev/full, where writes fail; the last is tried only where that device exists.
TEST(WriteProjection, FailsWhenTheProjectionCannotBeWritten) {
    TempDir dir;
    WriteFile(dir / "pixel_values.txt", PatternText([](int, int) { return 0; }));
    EXPECT_EQ(ProjectionResult::NotWritten, WriteProjection(dir / "pixel_values.txt", dir / "no-such-dir/projekcija.txt"));
    EXPECT_EQ(ProjectionResult::NotWritten, WriteProjection(dir / "pixel_values.txt", dir.Path().string()));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(ProjectionResult::NotWritten, WriteProjection(dir / "pixel_values.txt", "/dev/full"));
    }
}

// The in-memory form that training uses: black is exactly 1.
TEST(ComputeProjection, CountsOnlyValuesEqualToOne) {
    // Row-major with 20 columns, so index 20 * 5 + 7 is row 5, column 7. The floats just below and
    // above 1 in row 0 must not count, so row 0 still holds only one black item.
    float pattern[kPatternSize] = {};
    pattern[0] = 1.0f;
    pattern[1] = 0.99999994f;
    pattern[2] = 1.0000001f;
    pattern[20 * 5 + 7] = 1.0f;
    float projection[kProjectionSize];
    ComputeProjection(pattern, projection);
    for (int i = 0; i < kProjectionSize; ++i) {
        // Rows 0 and 5 give 1 / 20 = 0.05; columns 0 and 7 sit at 32 and 32 + 7 and give 1 / 32 =
        // 0.03125. Exact float equality is required.
        const float expected = i == 0 || i == 5 ? 0.05f : i == 32 || i == 32 + 7 ? 0.03125f : 0.0f;
        EXPECT_EQ(expected, projection[i]) << "element " << i;
    }
}

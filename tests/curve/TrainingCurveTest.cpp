// Reading the curve back from the training logs: complete, running, cut and
// damaged logs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TrainingCurve.h"

namespace fs = std::filesystem;

namespace {

// Two header lines of a mean-error log, with non-ASCII letters as single bytes; the reader
// recognises a log by its header, so the same numbers without it read as NotALog.
const std::string kMeanHeader =
    "Broj uzoraka pojedinog znaka: 3, broj epoha: 20,\nmoment u\xE8" "enja: 0.020000, faktor brzine u\xE8" "enja: "
    "0.030000\n";
// A test-error log header with one byte for its non-ASCII letter; HeaderInUtf8 checks that the
// two-byte UTF-8 form is read too.
const std::string kTestHeader = "Gre\x9A" "ka raspoznavanja TESTNOG SKUPA UZORAKA\n";
// Text written after the last epoch; its leading blank line is the first line that is no error.
const std::string kFinal = "\nTreniranje uspjesno zavrseno!\nUcenje je trajalo: 00 sati, 00 minuta i 01 sekundi\n"
                           "Ukupno 3 epoha";

struct MeanCase {
    const char* name;
    std::string text;
    LogStatus want;
    std::vector<float> wantErrors;
};
void PrintTo(const MeanCase& c, std::ostream* os) { *os << c.name; }

class MeanLog : public ::testing::TestWithParam<MeanCase> {};

TEST_P(MeanLog, ReadsTheEpochLinesUpToTheFirstThatIsNoError) {
    const MeanCase& c = GetParam();
    std::istringstream in(c.text);
    std::vector<float> errors = {9.0f};  // whatever was there goes
    EXPECT_EQ(ReadMeanErrorLog(in, errors), c.want);
    EXPECT_EQ(errors, c.wantErrors);
}

// Any malformed epoch line (garbage, nan, inf, a negative, an exponent, a comma, two numbers, a 1
// MiB line) ends the list with status Ok and the errors before it; only a missing or foreign
// header gives NotALog. A number cut at the end still counts, as 0.12 in CutInsideANumber shows.
INSTANTIATE_TEST_SUITE_P(Logs, MeanLog, ::testing::Values(
    MeanCase{"Finished", kMeanHeader + "0.398025\n0.151578\n0.051155\n" + kFinal, LogStatus::Ok,
             {0.398025f, 0.151578f, 0.051155f}},
    MeanCase{"RunJustBegun", kMeanHeader, LogStatus::Ok, {}},
    MeanCase{"FirstHeaderLineOnly", "Broj uzoraka pojedinog znaka: 3, broj epoha: 20,", LogStatus::Ok, {}},
    MeanCase{"CutInsideANumber", kMeanHeader + "0.5\n0.25\n0.12", LogStatus::Ok, {0.5f, 0.25f, 0.12f}},
    MeanCase{"WindowsLineBreaks", "Broj uzoraka pojedinog znaka: 3,\r\nmoment\r\n0.5\r\n0.25\r\n\r\nTreniranje",
             LogStatus::Ok, {0.5f, 0.25f}},
    MeanCase{"ZeroError", kMeanHeader + "0.000000\n", LogStatus::Ok, {0.0f}},
    MeanCase{"GarbageEndsTheEpochs", kMeanHeader + "0.5\nx0.4\n0.3\n", LogStatus::Ok, {0.5f}},
    MeanCase{"NotANumberEndsTheEpochs", kMeanHeader + "0.5\nnan\n0.3\n", LogStatus::Ok, {0.5f}},
    MeanCase{"InfinityEndsTheEpochs", kMeanHeader + "0.5\ninf\n", LogStatus::Ok, {0.5f}},
    MeanCase{"NegativeEndsTheEpochs", kMeanHeader + "0.5\n-0.3\n", LogStatus::Ok, {0.5f}},
    MeanCase{"ExponentEndsTheEpochs", kMeanHeader + "0.5\n1e-3\n", LogStatus::Ok, {0.5f}},
    MeanCase{"CommaEndsTheEpochs", kMeanHeader + "0.5\n0,3\n", LogStatus::Ok, {0.5f}},
    MeanCase{"TwoNumbersOnALineEndTheEpochs", kMeanHeader + "0.5\n0.3 0.2\n", LogStatus::Ok, {0.5f}},
    MeanCase{"HugeLineEndsTheEpochs", kMeanHeader + "0.5\n" + std::string(1 << 20, '1') + "\n0.3\n", LogStatus::Ok,
             {0.5f}},
    MeanCase{"Empty", "", LogStatus::NotALog, {}},
    MeanCase{"AnotherTextFile", "0.5\n0.25\n0.12\n", LogStatus::NotALog, {}},
    MeanCase{"TestLogInstead", kTestHeader + "\n100 epoha : 0.5", LogStatus::NotALog, {}},
    MeanCase{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), LogStatus::NotALog, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TestCase {
    const char* name;
    std::string text;
    LogStatus want;
    std::vector<std::pair<int, float>> wantPoints;
};
void PrintTo(const TestCase& c, std::ostream* os) { *os << c.name; }

class TestLog : public ::testing::TestWithParam<TestCase> {};

TEST_P(TestLog, ReadsTheTestLinesUpToTheFirstThatIsNone) {
    const TestCase& c = GetParam();
    std::istringstream in(c.text);
    // Starts non-empty so that a reader appending instead of replacing fails the comparison.
    std::vector<TrainingCurve::TestPoint> points = {{5, 0.5f}};
    EXPECT_EQ(ReadTestErrorLog(in, points), c.want);
    std::vector<std::pair<int, float>> got;
    // Turned into pairs so gtest can compare and print the points as a whole.
    for (const auto& point : points) got.emplace_back(point.nEpoch, point.fError);
    EXPECT_EQ(got, c.wantPoints);
}

// Epoch 0, an epoch too large for an int, nan, or a word after the error ends the tests; valid
// lines after a bad one are not read, as the 300 in GarbageEndsTheTests shows.
INSTANTIATE_TEST_SUITE_P(Logs, TestLog, ::testing::Values(
    TestCase{"Finished", kTestHeader + "\n100 epoha : 0.070000\n200 epoha : 0.050000\n300 epoha : 0.000000",
             LogStatus::Ok, {{100, 0.07f}, {200, 0.05f}, {300, 0.0f}}},
    TestCase{"RunShorterThanATest", kTestHeader, LogStatus::Ok, {}},
    TestCase{"HeaderInUtf8", "Gre\xC5\xA1ka raspoznavanja TESTNOG SKUPA UZORAKA\n\n100 epoha : 0.5", LogStatus::Ok,
             {{100, 0.5f}}},
    TestCase{"CutInsideALine", kTestHeader + "\n100 epoha : 0.070000\n200 epo", LogStatus::Ok, {{100, 0.07f}}},
    TestCase{"GarbageEndsTheTests", kTestHeader + "\n100 epoha : 0.07\nxyz\n300 epoha : 0.01", LogStatus::Ok,
             {{100, 0.07f}}},
    TestCase{"EpochZeroEndsTheTests", kTestHeader + "\n0 epoha : 0.07", LogStatus::Ok, {}},
    TestCase{"EpochTooLargeEndsTheTests", kTestHeader + "\n99999999999 epoha : 0.07", LogStatus::Ok, {}},
    TestCase{"NotANumberEndsTheTests", kTestHeader + "\n100 epoha : nan", LogStatus::Ok, {}},
    TestCase{"TrailingWordEndsTheTests", kTestHeader + "\n100 epoha : 0.07 x", LogStatus::Ok, {}},
    TestCase{"Empty", "", LogStatus::NotALog, {}},
    TestCase{"MeanLogInstead", kMeanHeader + "0.5\n", LogStatus::NotALog, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every cut of the demo's logs reads as the beginning of the whole curve:
// never more epochs, never other values except the cut last one.
TEST(TrainingLogs, EveryCutOfTheDemoLogsReadsAsABeginning) {
    for (const char* szName : {"sr_gr.txt", "sr_grMLP2.txt"}) {
        const std::string strWhole = ReadFile(std::string(VELMOR_DEMO_DIR) + "/" + szName);
        std::istringstream whole(strWhole);
        std::vector<float> all;
        ASSERT_EQ(ReadMeanErrorLog(whole, all), LogStatus::Ok);
        ASSERT_GE(all.size(), 20u) << szName;
        // Every prefix length from 0 to the whole file is read, so the cost grows with the square
        // of the file's size.
        for (size_t nCut = 0; nCut <= strWhole.size(); ++nCut) {
            std::istringstream in(strWhole.substr(0, nCut));
            std::vector<float> part;
            const LogStatus status = ReadMeanErrorLog(in, part);
            // Prefixes shorter than 30 bytes must not yet be taken for a log.
            if (nCut < 30) {
                EXPECT_EQ(status, LogStatus::NotALog) << nCut;
            }
            ASSERT_LE(part.size(), all.size()) << szName << " cut at " << nCut;
            // The last value is left out because a cut inside a number reads a shorter one:
            // 0.151578 cut after 0.15 reads as 0.15.
            for (size_t i = 0; i + 1 < part.size(); ++i) ASSERT_EQ(part[i], all[i]) << szName << " cut at " << nCut;
        }
    }
}

// Random bytes after a valid header, seeded: whatever is read is a finite,
// non-negative error on a line of its own.
TEST(TrainingLogs, RandomBytesAfterTheHeadersReadAsPlainErrors) {
    std::uint32_t nState = 1250;
    // A linear congruential generator seeded with 1250, so every run draws the same bytes; the
    // shift keeps the top 8 bits, 0 to 255.
    auto next = [&nState] { return (nState = nState * 1664525u + 1013904223u) >> 24; };
    // The characters of valid lines, with the line break twice to make short lines common, so even
    // rounds come near real entries while odd rounds use raw bytes.
    const std::string alphabet = "0123456789.\n\n -epoha:naif\r\x9A";
    for (int nRound = 0; nRound < 300; ++nRound) {
        std::string tail;
        // Up to 255 * 4 = 1020 bytes.
        const int nLength = static_cast<int>(next() * 4);
        for (int i = 0; i < nLength; ++i)
            tail += nRound % 2 ? static_cast<char>(next()) : alphabet[next() % alphabet.size()];
        std::istringstream mean(kMeanHeader + tail), test(kTestHeader + tail);
        std::vector<float> errors;
        std::vector<TrainingCurve::TestPoint> points;
        ASSERT_EQ(ReadMeanErrorLog(mean, errors), LogStatus::Ok);
        ASSERT_EQ(ReadTestErrorLog(test, points), LogStatus::Ok);
        // A reader yields at most one value per line, and a tail with k line breaks spans k + 1
        // lines.
        const size_t nLines = static_cast<size_t>(std::count(tail.begin(), tail.end(), '\n')) + 1;
        EXPECT_LE(errors.size(), nLines);
        EXPECT_LE(points.size(), nLines);
        for (float f : errors) EXPECT_TRUE(std::isfinite(f) && f >= 0.0f) << f;
        for (const auto& point : points) EXPECT_TRUE(point.nEpoch >= 1 && std::isfinite(point.fError) && point.fError >= 0);
    }
}

// Each test gets its own temporary directory with a three-epoch mean log and a one-test log; Read
// passes both paths and reports the failing one in strFailed.
class TrainingLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(m_dir / "sr_gr.txt", kMeanHeader + "0.398025\n0.151578\n0.051155\n" + kFinal);
        WriteFile(m_dir / "test_err.txt", kTestHeader + "\n100 epoha : 0.013158");
    }
    LogStatus Read(TrainingCurve& curve, std::string& strFailed) {
        return ReadTrainingLogs(m_dir / "sr_gr.txt", m_dir / "test_err.txt", curve, strFailed);
    }
    TempDir m_dir;
};

TEST_F(TrainingLogFiles, ReadsBothLogs) {
    TrainingCurve curve;
    // Preset so the check below proves success clears it.
    std::string strFailed = "earlier";
    ASSERT_EQ(Read(curve, strFailed), LogStatus::Ok);
    EXPECT_EQ(strFailed, "");
    EXPECT_EQ(curve.meanErrors, (std::vector<float>{0.398025f, 0.151578f, 0.051155f}));
    ASSERT_EQ(curve.tests.size(), 1u);
    EXPECT_EQ(curve.tests[0].nEpoch, 100);
    EXPECT_EQ(curve.tests[0].fError, 0.013158f);
    // The last epoch is 100, the test's, though only three mean errors were read.
    EXPECT_EQ(curve.LastEpoch(), 100);
}

// Removed deletes the log, Directory puts a directory in its place, Emptied leaves an empty file;
// the first two read as Missing, the last as NotALog.
enum class Damage { Removed, Directory, Emptied };
struct DamageCase {
    const char* name;
    const char* szLog;
    Damage damage;
    LogStatus want;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedLog : public TrainingLogFiles, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLog, IsNamedAndNothingIsRead) {
    const DamageCase& c = GetParam();
    // Removed first in every case, so Directory and Emptied start from no file.
    fs::remove(m_dir / c.szLog);
    if (c.damage == Damage::Directory) fs::create_directory(m_dir / c.szLog);
    if (c.damage == Damage::Emptied) WriteFile(m_dir / c.szLog, "");
    TrainingCurve curve;
    // The curve holds an epoch and a test beforehand, so a failed read must leave it empty rather
    // than keep the old data.
    curve.AddEpoch(0.5f, true, 1.0f);
    std::string strFailed;
    EXPECT_EQ(Read(curve, strFailed), c.want);
    EXPECT_EQ(strFailed, m_dir / c.szLog);
    EXPECT_TRUE(curve.Empty());
}

INSTANTIATE_TEST_SUITE_P(Logs, DamagedLog, ::testing::Values(
    DamageCase{"MeanLogMissing", "sr_gr.txt", Damage::Removed, LogStatus::Missing},
    DamageCase{"TestLogMissing", "test_err.txt", Damage::Removed, LogStatus::Missing},
    DamageCase{"MeanLogADirectory", "sr_gr.txt", Damage::Directory, LogStatus::Missing},
    DamageCase{"TestLogEmpty", "test_err.txt", Damage::Emptied, LogStatus::NotALog}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainingCurveEpochs, ATestBelongsToTheEpochItRanIn) {
    TrainingCurve curve;
    curve.AddEpoch(0.5f, false, 1.0f);
    curve.AddEpoch(0.4f, true, 0.3f);
    EXPECT_EQ(curve.meanErrors, (std::vector<float>{0.5f, 0.4f}));
    ASSERT_EQ(curve.tests.size(), 1u);
    // Epochs count from 1, so the test added with the second AddEpoch lands at epoch 2.
    EXPECT_EQ(curve.tests[0].nEpoch, 2);
    EXPECT_EQ(curve.tests[0].fError, 0.3f);
}

}  // namespace

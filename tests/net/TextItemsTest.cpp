#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TextItems.h"

namespace {

const float kInf = std::numeric_limits<float>::infinity();

struct FloatItemCase {
    const char* name;
    const char* text;
    ItemStatus wantStatus;
    float want;
    bool bStops;  ///< reading stops after the item: the 7 that follows is not read
};

void PrintTo(const FloatItemCase& c, std::ostream* os) { *os << c.name; }

class FloatItem : public ::testing::TestWithParam<FloatItemCase> {};

TEST_P(FloatItem, ReadsAsScanfWould) {
    const FloatItemCase& c = GetParam();
    std::istringstream in(std::string(c.text) + " 7");
    float fValue = 42.0f;
    EXPECT_EQ(c.wantStatus, ReadFloatItem(in, fValue));
    EXPECT_EQ(c.want, fValue);
    EXPECT_EQ(std::signbit(c.want), std::signbit(fValue));
    float fNext = 0.0f;
    EXPECT_EQ(c.bStops ? ItemStatus::End : ItemStatus::Ok, ReadFloatItem(in, fNext));
}

INSTANTIATE_TEST_SUITE_P(Examples, FloatItem, ::testing::Values(
    FloatItemCase{"Fixed", " -0.250000 ", ItemStatus::Ok, -0.25f, false},
    FloatItemCase{"LeadingPlus", "+1.5", ItemStatus::Ok, 1.5f, false},
    FloatItemCase{"Exponent", "2.5e-3", ItemStatus::Ok, 0.0025f, false},
    FloatItemCase{"BarePoint", ".5", ItemStatus::Ok, 0.5f, false},
    FloatItemCase{"AboveFloatRange", "1e39", ItemStatus::Ok, kInf, false},
    FloatItemCase{"AboveDoubleRange", "1e400", ItemStatus::Ok, kInf, false},
    FloatItemCase{"NegativeAboveDoubleRange", "-1.5e400", ItemStatus::Ok, -kInf, false},
    FloatItemCase{"ManyDigitsAboveDoubleRange", "123456789e330", ItemStatus::Ok, kInf, false},
    FloatItemCase{"BelowFloatRange", "-1e-50", ItemStatus::Ok, -0.0f, false},
    FloatItemCase{"BelowDoubleRange", "0.0001e-400", ItemStatus::Ok, 0.0f, false},
    FloatItemCase{"NegativeBelowDoubleRange", "-1e-400", ItemStatus::Ok, -0.0f, false},
    FloatItemCase{"CtrlZAfterTheNumber", "0.25\x1A", ItemStatus::Ok, 0.25f, true},
    FloatItemCase{"CommentAfterTheNumber", "0.25;comment", ItemStatus::Ok, 0.25f, true},
    FloatItemCase{"ThreeNumbersWithPoints", "12.34.56", ItemStatus::Ok, 12.34f, true},
    FloatItemCase{"DecimalComma", "0,5", ItemStatus::Ok, 0.0f, true},
    FloatItemCase{"AboveDoubleRangeBeforeOtherBytes", "-1e400x", ItemStatus::Ok, -kInf, true},
    FloatItemCase{"Word", "x1", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"LoneCtrlZ", "\x1A", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"LonePlus", "+", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"DoubleSign", "+-1", ItemStatus::Malformed, 0.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntItemCase {
    const char* name;
    const char* text;
    ItemStatus wantStatus;
    int want;
    bool bStops;  ///< reading stops after the item: the 7 that follows is not read
};

void PrintTo(const IntItemCase& c, std::ostream* os) { *os << c.name; }

class IntItem : public ::testing::TestWithParam<IntItemCase> {};

TEST_P(IntItem, ReadsAsScanfWouldSaveColoursAndWords) {
    const IntItemCase& c = GetParam();
    std::istringstream in(std::string(c.text) + " 7");
    int nValue = 42;
    EXPECT_EQ(c.wantStatus, ReadIntItem(in, nValue));
    EXPECT_EQ(c.want, nValue);
    int nNext = 0;
    EXPECT_EQ(c.bStops ? ItemStatus::End : ItemStatus::Ok, ReadIntItem(in, nNext));
}

INSTANTIATE_TEST_SUITE_P(Examples, IntItem, ::testing::Values(
    IntItemCase{"Plain", "1", ItemStatus::Ok, 1, false},
    IntItemCase{"Negative", "-3", ItemStatus::Ok, -3, false},
    IntItemCase{"LeadingPlus", "+2", ItemStatus::Ok, 2, false},
    IntItemCase{"CtrlZAfterTheNumber", "1\x1A", ItemStatus::Ok, 1, true},
    IntItemCase{"CommentAfterTheNumber", "38;comment", ItemStatus::Ok, 38, true},
    IntItemCase{"LettersAfterTheNumber", "1x", ItemStatus::Ok, 1, true},
    IntItemCase{"DecimalGivesItsInteger", "2.5", ItemStatus::Ok, 2, true},
    // The pattern writer's token for a pixel neither black nor white.
    IntItemCase{"ColourToken", "12.34.56", ItemStatus::Malformed, 0, false},
    IntItemCase{"NotQuiteAColour", "12.34.56.7", ItemStatus::Ok, 12, true},
    IntItemCase{"OutOfRange", "99999999999", ItemStatus::Malformed, 0, false},
    IntItemCase{"Word", "x", ItemStatus::Malformed, 0, false},
    IntItemCase{"LoneCtrlZ", "\x1A", ItemStatus::Malformed, 0, false},
    IntItemCase{"DoubleSign", "+-1", ItemStatus::Malformed, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemEnd, BlanksAloneHoldNoItem) {
    std::istringstream ints(" \n "), floats(" \n ");
    int nValue = 42;
    float fValue = 42.0f;
    EXPECT_EQ(ItemStatus::End, ReadIntItem(ints, nValue));
    EXPECT_EQ(ItemStatus::End, ReadFloatItem(floats, fValue));
    EXPECT_EQ(42, nValue);
    EXPECT_EQ(42.0f, fValue);
}

// The process runs in the C locale here, so printf is the reference.
TEST(Fixed, WritesWhatPrintfWrites) {
    for (double value : {-0.25, 0.0000004, -0.0000004, 0.0, -0.0, 0.0000005, 0.0000015, 1.0, 123.4567,
                         static_cast<double>(123.4567f), -98765.4321, 1e20, 0.1f * 3.0, 2.5e-7}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", value);
        EXPECT_EQ(buf, FormatFixed(value)) << value;
    }
    std::string text = "w=";
    AppendFixed(text, -0.25);
    EXPECT_EQ("w=-0.250000", text);
}

}  // namespace

/*
 * Checks that ReadFloatItem and ReadIntItem take numbers from a stream the way a loop of sscanf
 * with "%f " or "%d " would, and that FormatFixed and AppendFixed write what printf "%f" writes.
 * The single-item cases append " 7" to each text, so a second read shows whether reading goes on
 * after the item or stops. SameAsScanf instead runs RunScanf and the readers over the same whole
 * string under both formats, then compares every value and the final status. In the item cases a
 * Malformed result still writes 0, while blanks alone give End and leave the value untouched.
 */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextItems.h"

namespace {

// Expected value for decimal and hex inputs beyond even double range; the sign check in the float
// test tells kInf from -kInf.
const float kInf = std::numeric_limits<float>::infinity();

// One float case: the text given to ReadFloatItem, the status and value it must give, and whether
// the appended 7 is then left unread.
struct FloatItemCase {
    const char* name;
    const char* text;
    ItemStatus wantStatus;
    float want;
    bool bStops;  ///< reading stops after the item: the 7 that follows is not read
};

// Lets gtest print the case name on failure instead of the raw bytes, some of which are control
// characters.
void PrintTo(const FloatItemCase& c, std::ostream* os) { *os << c.name; }

class FloatItem : public ::testing::TestWithParam<FloatItemCase> {};

// fValue starts at 42, so Malformed cases, which expect 0, show that the reader overwrites the
// value rather than leaving it alone.
TEST_P(FloatItem, ReadsAsScanfWould) {
    const FloatItemCase& c = GetParam();
    std::istringstream in(std::string(c.text) + " 7");
    float fValue = 42.0f;
    EXPECT_EQ(c.wantStatus, ReadFloatItem(in, fValue));
    EXPECT_EQ(c.want, fValue);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is checked apart; for example "-1e-50"
    // must give -0.0, not 0.0.
    EXPECT_EQ(std::signbit(c.want), std::signbit(fValue));
    float fNext = 0.0f;
    // Without bStops the next read must succeed, though not always with 7: "12.34.56" leaves ".56"
    // for it, which is still Ok.
    EXPECT_EQ(c.bStops ? ItemStatus::End : ItemStatus::Ok, ReadFloatItem(in, fNext));
}

// Out-of-range decimals and hex give a signed infinity or a signed zero with status Ok, never
// Malformed; "0,5" reads 0 and stops at the comma; "0x" alone and "+-1" are Malformed.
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
    FloatItemCase{"ThreeNumbersWithPointsGiveTwo", "12.34.56", ItemStatus::Ok, 12.34f, false},
    FloatItemCase{"DecimalComma", "0,5", ItemStatus::Ok, 0.0f, true},
    FloatItemCase{"AboveDoubleRangeBeforeOtherBytes", "-1e400x", ItemStatus::Ok, -kInf, true},
    FloatItemCase{"Word", "x1", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"LoneCtrlZ", "\x1A", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"LonePlus", "+", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"BareHexPrefix", "0x", ItemStatus::Malformed, 0.0f, false},
    FloatItemCase{"HexBeyondDoubleRange", "-0x1p99999", ItemStatus::Ok, -kInf, false},
    FloatItemCase{"HexBelowDoubleRange", "0x1p-99999", ItemStatus::Ok, 0.0f, false},
    FloatItemCase{"DoubleSign", "+-1", ItemStatus::Malformed, 0.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// One integer case, laid out like FloatItemCase but with an int value.
struct IntItemCase {
    const char* name;
    const char* text;
    ItemStatus wantStatus;
    int want;
    bool bStops;  ///< reading stops after the item: the 7 that follows is not read
};

void PrintTo(const IntItemCase& c, std::ostream* os) { *os << c.name; }

class IntItem : public ::testing::TestWithParam<IntItemCase> {};

// Same two-read pattern as the float test, without a sign check because an int has no negative
// zero.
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
    IntItemCase{"OutOfRangeBeforeOtherBytes", "99999999999x", ItemStatus::Malformed, 0, true},
    IntItemCase{"Word", "x", ItemStatus::Malformed, 0, false},
    IntItemCase{"LoneCtrlZ", "\x1A", ItemStatus::Malformed, 0, false},
    IntItemCase{"DoubleSign", "+-1", ItemStatus::Malformed, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What a loop of sscanf with "%d " or "%f " reads from text: the numbers up
// to the first failed match, and whether that failure came at the start of a
// word (rather than directly after a number, or at the end).
struct ScanfRun {
    // Held as double so results from both "%d" and "%f" fit in one list.
    std::vector<double> values;
    // True when the failed match began at the start of the text or just after white space, and not
    // at its end.
    bool bFailedAtWord = false;
};

// Each pass matches one number plus any trailing white space; %n records how many characters that
// took, so p moves past both. The loop ends once sscanf returns anything but 1, which includes EOF
// at the end of the string.
ScanfRun RunScanf(const std::string& text, bool bFloats) {
    ScanfRun run;
    const char* p = text.c_str();
    for (;;) {
        int nUsed = 0;
        if (bFloats) {
            float fValue = 0.0f;
            if (std::sscanf(p, "%f %n", &fValue, &nUsed) != 1) break;
            run.values.push_back(fValue);
        } else {
            int nValue = 0;
            if (std::sscanf(p, "%d %n", &nValue, &nUsed) != 1) break;
            run.values.push_back(nValue);
        }
        p += nUsed;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // For "5x 7", p stops on 'x' with '5' before it, so the run ends directly after a number
    // (false); for "x 5", p is still at the start (true); for "" it points at the terminator
    // (false).
    run.bFailedAtWord = *p != '\0' && (p == text.c_str() || std::isspace(static_cast<unsigned char>(p[-1])));
    return run;
}

// NaN never equals itself, so two NaNs count as a match; the sign test keeps 0.0 and -0.0 apart.
bool SameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

struct ScanfCase {
    const char* name;
    const char* text;
};

// Prints the text with the name because the same text runs under both formats.
void PrintTo(const ScanfCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class SameAsScanf : public ::testing::TestWithParam<ScanfCase> {};

// The same bytes under both formats. Where sscanf fails at the start of a
// word the reader reads it as 0 and goes on (Malformed); where it fails
// directly after a number, the reader stops (End).
TEST_P(SameAsScanf, UnderBothFormats) {
    const std::string text = GetParam().text;
    // SCOPED_TRACE marks which format failed; an ASSERT failure returns from the whole test, so
    // the second format then goes unchecked.
    for (const bool bFloats : {false, true}) {
        SCOPED_TRACE(bFloats ? "%f " : "%d ");
        const ScanfRun want = RunScanf(text, bFloats);
        std::istringstream in(text);
        std::vector<double> got;
        ItemStatus status = ItemStatus::Ok;
        // Reads until the first status other than Ok and keeps that status for the final check.
        for (;;) {
            int nValue = 0;
            float fValue = 0.0f;
            status = bFloats ? ReadFloatItem(in, fValue) : ReadIntItem(in, nValue);
            if (status != ItemStatus::Ok) break;
            got.push_back(bFloats ? fValue : nValue);
        }
        ASSERT_EQ(want.values.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(SameNumber(want.values[i], got[i])) << i << ": " << got[i];
        EXPECT_EQ(want.bFailedAtWord ? ItemStatus::Malformed : ItemStatus::End, status);
    }
}

// Each text ends in " 7" so the tests show whether reading continues past the odd bytes; for
// example "5-3 7" must give 5, -3 and 7 under both formats and then End.
INSTANTIATE_TEST_SUITE_P(Bytes, SameAsScanf, ::testing::Values(
    ScanfCase{"MinusStartsTheNextNumber", "5-3 7"},
    ScanfCase{"PlusStartsTheNextNumber", "5+3 7"},
    ScanfCase{"DecimalsJoinedByMinus", "0.5-0.25 7"},
    ScanfCase{"PointsJoinNumbers", "12.34.56.78 7"},
    ScanfCase{"TwoPoints", "1..2 7"},
    ScanfCase{"PointAfterExponent", "1.5e3.2 7"},
    ScanfCase{"ExponentWithoutDigits", "1e 7"},
    ScanfCase{"ExponentSignThenMinus", "1e--3 7"},
    ScanfCase{"SecondExponent", "1e5e5 7"},
    ScanfCase{"PointThenMinus", "3.-2 7"},
    ScanfCase{"SignAlone", "5- 7"},
    ScanfCase{"SignThenPoint", "5-.5 7"},
    ScanfCase{"DoubleSign", "+-1 7"},
    ScanfCase{"CtrlZ", "0.25\x1A 7"},
    ScanfCase{"Comment", "38;comment 7"},
    ScanfCase{"Letter", "5x 7"},
    ScanfCase{"DecimalComma", "0,5 7"},
    ScanfCase{"ExponentThenLetter", "1e+5x 7"},
    ScanfCase{"InfinityJoined", "-inf-3 7"},
    ScanfCase{"InfinitySpelledOut", "INFINITY+1 7"},
    ScanfCase{"InfiniteIsNoNumber", "INFINITE 7"},
    ScanfCase{"NanBeforeParenthesis", "nan(1) 7"},
    ScanfCase{"Hexadecimal", "0x1p3-0x.8 0XA.8P-1 7"},
    ScanfCase{"BareHexPrefix", "0x 7"},
    ScanfCase{"SignedHexPrefix", "-0x 7"},
    ScanfCase{"LonePoint", ". 7"},
    ScanfCase{"WordFirst", "x 5"},
    ScanfCase{"AnyWhiteSpace", " \n\t5\r\n-3\v\f+2 "},
    ScanfCase{"Empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a Malformed item, which still writes 0, blank-only input gives End and leaves both values
// at 42.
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
    // The values sit near the sixth-decimal rounding boundary, include tiny negatives that print
    // as "-0.000000", a float widened to double, and 1e20 with many integer digits.
    for (double value : {-0.25, 0.0000004, -0.0000004, 0.0, -0.0, 0.0000005, 0.0000015, 1.0, 123.4567,
                         static_cast<double>(123.4567f), -98765.4321, 1e20, 0.1f * 3.0, 2.5e-7}) {
        // 64 bytes hold the longest of these, 1e20, which prints as 21 digits plus ".000000".
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", value);
        EXPECT_EQ(buf, FormatFixed(value)) << value;
    }
    // AppendFixed adds to the text it is given, so the "w=" prefix must survive.
    std::string text = "w=";
    AppendFixed(text, -0.25);
    EXPECT_EQ("w=-0.250000", text);
}

}  // namespace

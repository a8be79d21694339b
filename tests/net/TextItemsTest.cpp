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
};

void PrintTo(const FloatItemCase& c, std::ostream* os) { *os << c.name; }

class FloatItem : public ::testing::TestWithParam<FloatItemCase> {};

TEST_P(FloatItem, ReadsAsScanfWould) {
    const FloatItemCase& c = GetParam();
    std::istringstream in(c.text);
    float fValue = 42.0f;
    EXPECT_EQ(c.wantStatus, ReadFloatItem(in, fValue));
    EXPECT_EQ(c.want, fValue);
    EXPECT_EQ(std::signbit(c.want), std::signbit(fValue));
}

INSTANTIATE_TEST_SUITE_P(Examples, FloatItem, ::testing::Values(
    FloatItemCase{"Fixed", " -0.250000 ", ItemStatus::Ok, -0.25f},
    FloatItemCase{"LeadingPlus", "+1.5", ItemStatus::Ok, 1.5f},
    FloatItemCase{"Exponent", "2.5e-3", ItemStatus::Ok, 0.0025f},
    FloatItemCase{"BarePoint", ".5", ItemStatus::Ok, 0.5f},
    FloatItemCase{"AboveFloatRange", "1e39", ItemStatus::Ok, kInf},
    FloatItemCase{"AboveDoubleRange", "1e400", ItemStatus::Ok, kInf},
    FloatItemCase{"NegativeAboveDoubleRange", "-1.5e400", ItemStatus::Ok, -kInf},
    FloatItemCase{"ManyDigitsAboveDoubleRange", "123456789e330", ItemStatus::Ok, kInf},
    FloatItemCase{"BelowFloatRange", "-1e-50", ItemStatus::Ok, -0.0f},
    FloatItemCase{"BelowDoubleRange", "0.0001e-400", ItemStatus::Ok, 0.0f},
    FloatItemCase{"NegativeBelowDoubleRange", "-1e-400", ItemStatus::Ok, -0.0f},
    FloatItemCase{"ThreeNumbersWithPoints", "12.34.56", ItemStatus::Malformed, 0.0f},
    FloatItemCase{"DecimalComma", "0,5", ItemStatus::Malformed, 0.0f},
    FloatItemCase{"LonePlus", "+", ItemStatus::Malformed, 0.0f},
    FloatItemCase{"DoubleSign", "+-1", ItemStatus::Malformed, 0.0f},
    FloatItemCase{"Nothing", " \n ", ItemStatus::End, 42.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntItem, ReadsPlainIntegersOnly) {
    std::istringstream in("7 -3 +2 12.34.56 99999999999 1x 5");
    const int want[] = {7, -3, 2, 0, 0, 0, 5};
    const ItemStatus wantStatus[] = {ItemStatus::Ok, ItemStatus::Ok, ItemStatus::Ok, ItemStatus::Malformed,
                                     ItemStatus::Malformed, ItemStatus::Malformed, ItemStatus::Ok};
    for (int i = 0; i < 7; ++i) {
        int nValue = -1;
        EXPECT_EQ(wantStatus[i], ReadIntItem(in, nValue)) << i;
        EXPECT_EQ(want[i], nValue) << i;
    }
    int nValue = 0;
    EXPECT_EQ(ItemStatus::End, ReadIntItem(in, nValue));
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

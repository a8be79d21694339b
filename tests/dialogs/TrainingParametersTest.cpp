/*
 * Checks ParseTrainingFields and FormatTrainingFields without any UI. Each parametrised row starts
 * from four valid field texts and replaces one. Accepted rows compare the whole resulting
 * TrainingParameters; refused rows compare the failing field id and its prompt. The rows pin where
 * the rules meet: bounds judged after rounding to float, blanks, signs, the forms of zero and how
 * many characters of a float are read. The last tests check first-failure order, partial writes
 * and formatting that reads back unchanged.
 */
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TrainingParameters.h"

// Found by argument-dependent lookup, so they live beside the struct.
static std::ostream& operator<<(std::ostream& os, const TrainingParameters& p) {
    // Prints all four members in field order, so a failed EXPECT_EQ shows every value.
    return os << "{" << p.m_nSamplesPerChar << ", " << p.m_fLearningRate << ", " << p.m_fMomentum << ", "
              << p.m_nEpochs << "}";
}

// Floats are compared exactly, so each row must give the very float its literal names.
static bool operator==(const TrainingParameters& a, const TrainingParameters& b) {
    return a.m_nSamplesPerChar == b.m_nSamplesPerChar && a.m_fLearningRate == b.m_fLearningRate &&
           a.m_fMomentum == b.m_fMomentum && a.m_nEpochs == b.m_nEpochs;
}

namespace {

// Valid texts of the four fields; each row replaces one of them.
constexpr const char* kSamples = "3";
constexpr const char* kRate = "0.03";
constexpr const char* kMomentum = "0.02";
constexpr const char* kEpochs = "20";

// Starts from the valid texts, in the aggregate order samples, rate, momentum, epochs, and swaps
// in one. An unknown id leaves all four valid.
TrainingFieldTexts WithField(int nFieldId, const std::string& strText) {
    TrainingFieldTexts texts{kSamples, kRate, kMomentum, kEpochs};
    switch (nFieldId) {
    case kIdSamplesField: texts.strSamples = strText; break;
    case kIdRateField: texts.strRate = strText; break;
    case kIdMomentumField: texts.strMomentum = strText; break;
    case kIdEpochsField: texts.strEpochs = strText; break;
    }
    return texts;
}

// A row names one field, its text and the parameters that must result.
struct AcceptCase {
    const char* name;
    int nFieldId;
    std::string strText;
    TrainingParameters want;
};

// Gives gtest a readable row description instead of a byte dump.
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name << ": field " << c.nFieldId << " \"" << c.strText << "\""; }

class AcceptedField : public ::testing::TestWithParam<AcceptCase> {};

// The streamed prompt is evaluated only when the expectation fails, that is, only when a problem
// exists to dereference.
TEST_P(AcceptedField, ParsesIntoParameters) {
    const AcceptCase& c = GetParam();
    TrainingParameters params;
    const std::optional<FieldProblem> problem = ParseTrainingFields(WithField(c.nFieldId, c.strText), params);
    EXPECT_FALSE(problem.has_value()) << problem->strPrompt;
    EXPECT_EQ(c.want, params);
}

// Argument order matches the struct: samples, rate, momentum, epochs.
TrainingParameters Params(int nSamples, float fRate, float fMomentum, int nEpochs) {
    return {nSamples, fRate, fMomentum, nEpochs};
}

// Range checks use the float. "0.0099999999" rounds to 0.01f and is accepted, while "0.00999999"
// stays below it. The zero rule uses the double, so "1e-50" is no zero there and becomes 0.0f.
// Only 31 characters of a float are read: "0.5" plus 28 blanks puts the "x" at character 32,
// unread, but with 27 blanks it is character 31 and refused.
INSTANTIATE_TEST_SUITE_P(Fields, AcceptedField, ::testing::Values(
    AcceptCase{"Presets", kIdSamplesField, "3", Params(3, 0.03f, 0.02f, 20)},
    AcceptCase{"FewestSamples", kIdSamplesField, "1", Params(1, 0.03f, 0.02f, 20)},
    AcceptCase{"MostSamples", kIdSamplesField, "20", Params(20, 0.03f, 0.02f, 20)},
    AcceptCase{"MostEpochs", kIdEpochsField, "10000", Params(3, 0.03f, 0.02f, 10000)},
    AcceptCase{"LowestRateInFloat", kIdRateField, "0.01", Params(3, 0.01f, 0.02f, 20)},
    AcceptCase{"RateBelowBoundThatRoundsToIt", kIdRateField, "0.0099999999", Params(3, 0.01f, 0.02f, 20)},
    AcceptCase{"HighestRate", kIdRateField, "1", Params(3, 1.0f, 0.02f, 20)},
    AcceptCase{"RateAboveBoundThatRoundsToIt", kIdRateField, "1.00000001", Params(3, 1.0f, 0.02f, 20)},
    AcceptCase{"RateWithExponent", kIdRateField, "5E-2", Params(3, 0.05f, 0.02f, 20)},
    AcceptCase{"RateWithPlusAndBarePoint", kIdRateField, "+.5", Params(3, 0.5f, 0.02f, 20)},
    AcceptCase{"NoMomentum", kIdMomentumField, "0", Params(3, 0.03f, 0.0f, 20)},
    AcceptCase{"NoMomentumWithPoint", kIdMomentumField, "0.0", Params(3, 0.03f, 0.0f, 20)},
    AcceptCase{"FullMomentum", kIdMomentumField, "1", Params(3, 0.03f, 1.0f, 20)},
    AcceptCase{"MomentumTooSmallForFloat", kIdMomentumField, "1e-50", Params(3, 0.03f, 0.0f, 20)},
    AcceptCase{"BlanksAndTabsAround", kIdSamplesField, " \t7\t ", Params(7, 0.03f, 0.02f, 20)},
    AcceptCase{"LeadingZeros", kIdEpochsField, "00500", Params(3, 0.03f, 0.02f, 500)},
    AcceptCase{"IntegerWithPlus", kIdSamplesField, "+4", Params(4, 0.03f, 0.02f, 20)},
    AcceptCase{"FloatReadOnlyTo31Characters", kIdRateField, "0.5" + std::string(28, ' ') + "x",
               Params(3, 0.5f, 0.02f, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

// A row names one field, its text and the prompt it must draw.
struct RefuseCase {
    const char* name;
    int nFieldId;
    std::string strText;
    const char* wantPrompt;
};

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name << ": field " << c.nFieldId << " \"" << c.strText << "\""; }

class RefusedField : public ::testing::TestWithParam<RefuseCase> {};

// Only the field and prompt are checked here. What the parse wrote into params is left to the
// ordering test.
TEST_P(RefusedField, ReportsFieldAndPrompt) {
    const RefuseCase& c = GetParam();
    TrainingParameters params;
    const std::optional<FieldProblem> problem = ParseTrainingFields(WithField(c.nFieldId, c.strText), params);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(c.nFieldId, problem->nFieldId);
    EXPECT_EQ(c.wantPrompt, problem->strPrompt);
}

constexpr const char* kSamplesRange = "Please enter an integer between 1 and 20.";
constexpr const char* kRateRange = "Please enter a number between 0.01 and 1.";
constexpr const char* kMomentumRange = "Please enter a number between 0 and 1.";
constexpr const char* kEpochsRange = "Please enter an integer between 20 and 10000.";
constexpr const char* kNoInteger = "Please enter an integer.";
constexpr const char* kNoNumber = "Please enter a number.";

// A count beyond int, "99999999999", and a rate beyond double, "1e400", draw the range prompt
// rather than the cannot-read prompt.
INSTANTIATE_TEST_SUITE_P(Ranges, RefusedField, ::testing::Values(
    RefuseCase{"TooManySamples", kIdSamplesField, "21", kSamplesRange},
    RefuseCase{"ZeroSamples", kIdSamplesField, "0", kSamplesRange},
    RefuseCase{"NegativeSamples", kIdSamplesField, "-3", kSamplesRange},
    RefuseCase{"SamplesBeyondInt", kIdSamplesField, "99999999999", kSamplesRange},
    RefuseCase{"ZeroEpochs", kIdEpochsField, "0", kEpochsRange},
    RefuseCase{"TooFewEpochs", kIdEpochsField, "19", kEpochsRange},
    RefuseCase{"TooManyEpochs", kIdEpochsField, "10001", kEpochsRange},
    RefuseCase{"RateTooLow", kIdRateField, "0.005", kRateRange},
    RefuseCase{"RateTooHigh", kIdRateField, "1.5", kRateRange},
    RefuseCase{"RateJustBelowBoundInFloat", kIdRateField, "0.00999999", kRateRange},
    RefuseCase{"RateBeyondDouble", kIdRateField, "1e400", kRateRange},
    RefuseCase{"NegativeMomentum", kIdMomentumField, "-0.1", kMomentumRange},
    RefuseCase{"MomentumTooHigh", kIdMomentumField, "1.01", kMomentumRange}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero rules: integer "0" is a range error but "-0" and "+0" are not integers. Float "0.0" is
// accepted but ".0", "-0" and "1e-400", which reads as zero in double, are not numbers. A tab
// around a value is a blank, but a line break is not.
INSTANTIATE_TEST_SUITE_P(Unparsable, RefusedField, ::testing::Values(
    RefuseCase{"EmptyRate", kIdRateField, "", kNoNumber},
    RefuseCase{"BlankRate", kIdRateField, " \t ", kNoNumber},
    RefuseCase{"EmptySamples", kIdSamplesField, "", kNoInteger},
    RefuseCase{"FractionForInteger", kIdSamplesField, "3.0", kNoInteger},
    RefuseCase{"ExponentForInteger", kIdEpochsField, "1e3", kNoInteger},
    RefuseCase{"TrailingText", kIdEpochsField, "50 x", kNoInteger},
    RefuseCase{"LineBreakIsNoBlank", kIdSamplesField, "3\n", kNoInteger},
    RefuseCase{"MinusZeroInteger", kIdSamplesField, "-0", kNoInteger},
    RefuseCase{"PlusZeroInteger", kIdEpochsField, "+0", kNoInteger},
    RefuseCase{"ZeroWithBarePoint", kIdMomentumField, ".0", kNoNumber},
    RefuseCase{"MinusZeroFloat", kIdMomentumField, "-0", kNoNumber},
    RefuseCase{"ZeroBelowDoubleRange", kIdMomentumField, "1e-400", kNoNumber},
    RefuseCase{"DecimalComma", kIdRateField, "0,5", kNoNumber},
    RefuseCase{"ExponentWithoutDigits", kIdRateField, "1e", kNoNumber},
    RefuseCase{"BarePoint", kIdRateField, ".", kNoNumber},
    RefuseCase{"Infinity", kIdRateField, "inf", kNoNumber},
    RefuseCase{"NotANumber", kIdMomentumField, "nan", kNoNumber},
    RefuseCase{"Hexadecimal", kIdRateField, "0x1p-3", kNoNumber},
    RefuseCase{"TextWithin31Characters", kIdRateField, "0.5" + std::string(27, ' ') + "x", kNoNumber}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields are parsed in order and each valid one is written before the next is tried. Samples 5 is
// stored, rate "x" fails, and momentum and epochs keep -1. In the second call "21" fails first, so
// the empty rate and momentum are never reached.
TEST(ParseTrainingFields, ReportsOnlyFirstFailingFieldAndKeepsThoseBefore) {
    TrainingParameters params{-1, -1.0f, -1.0f, -1};
    const std::optional<FieldProblem> problem = ParseTrainingFields({"5", "x", "7", "0"}, params);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(kIdRateField, problem->nFieldId);
    EXPECT_EQ(kNoNumber, problem->strPrompt);
    EXPECT_EQ((TrainingParameters{5, -1.0f, -1.0f, -1}), params);

    const std::optional<FieldProblem> first = ParseTrainingFields({"21", "", "", "0"}, params);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(kIdSamplesField, first->nFieldId);
    EXPECT_EQ(kSamplesRange, first->strPrompt);
}

// At six significant digits, 0.123456789f prints as "0.123457". 1.0f and 0.0f lose their point and
// zeros, giving "1" and "0".
TEST(FormatTrainingFields, SixSignificantDigitsWithoutTrailingZeros) {
    const TrainingFieldTexts presets = FormatTrainingFields(DefaultTrainingParameters());
    EXPECT_EQ("3", presets.strSamples);
    EXPECT_EQ("0.03", presets.strRate);
    EXPECT_EQ("0.02", presets.strMomentum);
    EXPECT_EQ("20", presets.strEpochs);

    const TrainingFieldTexts bounds = FormatTrainingFields({20, 1.0f, 0.0f, 10000});
    EXPECT_EQ("20", bounds.strSamples);
    EXPECT_EQ("1", bounds.strRate);
    EXPECT_EQ("0", bounds.strMomentum);
    EXPECT_EQ("10000", bounds.strEpochs);

    EXPECT_EQ("0.123457", FormatTrainingFields({1, 0.123456789f, 0.5f, 20}).strRate);
}

// Formatting the presets and parsing the text back must give the identical floats. This pins the
// presets at 3, 0.03, 0.02 and 20.
TEST(FormatTrainingFields, PresetsReadBackUnchanged) {
    const TrainingParameters presets = DefaultTrainingParameters();
    TrainingParameters params;
    ASSERT_FALSE(ParseTrainingFields(FormatTrainingFields(presets), params).has_value());
    EXPECT_EQ(presets, params);
    EXPECT_EQ((TrainingParameters{3, 0.03f, 0.02f, 20}), presets);
}

}  // namespace

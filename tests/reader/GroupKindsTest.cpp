/*
 * Tests three passes that correct a read registration by the kind of its characters, letter or
 * digit. MatchKindsToGroups uses the network's outputs to turn a stray character of a group into
 * the likeliest character of the group's kind, MatchDigitTwinsToGroups reads D or B among digits
 * as 0 or 8, and MatchKindsToCountry fits the reading to the letter and digit places of a
 * country's form. Outputs builds the network's output vector for a character, and Sure builds one
 * for each character of a string. A case whose groups or outputs are of another length than the
 * reading expects it left as it was.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterClasses.h"
#include "GroupKinds.h"

namespace {

// The network's outputs for one character: the winner and, optionally, a
// runner-up, every other class near nothing.
std::vector<float> Outputs(char winner, char runnerUp = 0, float fRunnerUp = 0.0f) {
    // Every class starts at 0.001, so no output is zero; the winner gets 0.9, and a runner-up is
    // set only when one is given.
    std::vector<float> out(kMlpClassCount, 0.001f);
    out[MlpClassIndex(winner)] = 0.9f;
    if (runnerUp) out[MlpClassIndex(runnerUp)] = fRunnerUp;
    return out;
}

// outputs holds one vector of kMlpClassCount values for each character of read, in the same order.
struct KindCase {
    const char* name;
    std::string read;
    std::vector<int> groups;
    std::vector<std::vector<float>> outputs;
    std::string want;
};

void PrintTo(const KindCase& c, std::ostream* pOut) { *pOut << c.name; }

class GroupKinds : public ::testing::TestWithParam<KindCase> {};

// Only reg is changed; groups and outputs are only read.
TEST_P(GroupKinds, ReadAStrayCharacterAsItsGroupsKind) {
    const KindCase& c = GetParam();
    std::string reg = c.read;
    MatchKindsToGroups(reg, c.groups, c.outputs);
    EXPECT_EQ(reg, c.want);
}

// Traced: in "53B8", one group of three digits and B, the B's runner-up 8 at 0.2 replaces it,
// giving "5388"; at 0.005 against the winner's 0.9 it is left. In "14D", the 1 is a look-alike and
// counts for no kind, leaving one digit and one letter, so nothing changes; "AB12", two of each,
// is also left.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupKinds,
    ::testing::Values(
        KindCase{"ALetterAmongDigitsBecomesTheLikeliestDigit", "53B8", {0, 0, 0, 0},
                 {Outputs('5'), Outputs('3'), Outputs('B', '8', 0.2f), Outputs('8')}, "5388"},
        KindCase{"ADigitAmongLettersBecomesTheLikeliestLetter", "SM4X", {0, 0, 0, 0},
                 {Outputs('S'), Outputs('M'), Outputs('4', 'A', 0.3f), Outputs('X')}, "SMAX"},
        KindCase{"LookAlikesAreLeftToTheirOwnRule", "SM0X", {0, 0, 0, 0},
                 {Outputs('S'), Outputs('M'), Outputs('0', 'D', 0.3f), Outputs('X')}, "SM0X"},
        KindCase{"EachGroupByItsOwnKind", "AB8D12", {0, 0, 0, 1, 1, 1},
                 {Outputs('A'), Outputs('B'), Outputs('8', 'B', 0.3f), Outputs('D', '0', 0.1f), Outputs('1'), Outputs('2')},
                 "ABBD12"},
        KindCase{"ARunnerUpOfTheKindFarBelowTheWinnerLeavesIt", "53B8", {0, 0, 0, 0},
                 {Outputs('5'), Outputs('3'), Outputs('B', '8', 0.005f), Outputs('8')}, "53B8"},
        KindCase{"OneCharacterOfAKindBesideItMakesNoGroup", "L3", {0, 0},
                 {Outputs('L'), Outputs('3', 'J', 0.5f)}, "L3"},
        KindCase{"LookAlikesCountForNoKind", "14D", {0, 0, 0},
                 {Outputs('1'), Outputs('4', 'A', 0.5f), Outputs('D')}, "14D"},
        KindCase{"AGroupOfTwoKindsIsLeftAlone", "AB12", {0, 0, 0, 0},
                 {Outputs('A'), Outputs('B', '8', 0.5f), Outputs('1'), Outputs('2')}, "AB12"},
        KindCase{"GroupsOfAnotherLengthLeaveItAlone", "53B8", {0, 0, 0},
                 {Outputs('5'), Outputs('3'), Outputs('B', '8', 0.5f), Outputs('8')}, "53B8"}),
    [](const auto& info) { return std::string(info.param.name); });

// No network outputs are needed: D always becomes 0 and B becomes 8.
struct TwinCase {
    const char* name;
    std::string read;
    std::vector<int> groups;
    std::string want;
};

void PrintTo(const TwinCase& c, std::ostream* pOut) { *pOut << c.name; }

class DigitTwins : public ::testing::TestWithParam<TwinCase> {};

TEST_P(DigitTwins, ReadADOrBAmongDigitsAsZeroOrEight) {
    const TwinCase& c = GetParam();
    std::string reg = c.read;
    MatchDigitTwinsToGroups(reg, c.groups);
    EXPECT_EQ(reg, c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DigitTwins,
    ::testing::Values(TwinCase{"ADInsideDigits", "OLE5D95", {0, 0, 0, 1, 1, 1, 1}, "OLE5095"},
                      TwinCase{"TwinsSideBySideCountForNoKind", "DLB4BD9", {0, 0, 0, 1, 1, 1, 1}, "DLB4809"},
                      TwinCase{"LookAlikesAreNoDigitsToCount", "I7D1", {0, 0, 0, 0}, "I7D1"},
                      TwinCase{"ALetterEndingAGroupStays", "B7959D", {0, 1, 1, 1, 1, 1}, "B7959D"},
                      TwinCase{"AGroupWithLettersStays", "ABD12", {0, 0, 0, 0, 0}, "ABD12"},
                      TwinCase{"EachGroupByItself", "4D7B3", {0, 0, 1, 1, 1}, "4D783"},
                      TwinCase{"GroupsOfAnotherLengthLeaveItAlone", "5D95", {0, 0, 0}, "5D95"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty groups puts each character in its own group; the test fills it in before the call.
struct CountryCase {
    const char* name;
    std::string code, read;
    std::vector<std::vector<float>> outputs;
    std::string want;
    std::vector<int> groups = {};  // each character its own group when empty
};

void PrintTo(const CountryCase& c, std::ostream* pOut) { *pOut << c.name; }

class CountryForms : public ::testing::TestWithParam<CountryCase> {};

TEST_P(CountryForms, ReadEachPlaceAsItsCountrysFormHasIt) {
    const CountryCase& c = GetParam();
    std::string reg = c.read;
    std::vector<int> groups = c.groups;
    // 0, 1, 2 and so on, one group per character of the reading.
    if (groups.empty())
        for (int i = 0; i < static_cast<int>(c.read.size()); ++i) groups.push_back(i);
    MatchKindsToCountry(c.code, reg, groups, c.outputs);
    EXPECT_EQ(reg, c.want);
}

// Outputs with no runner-up for each character of s.
std::vector<std::vector<float>> Sure(const std::string& s) {
    std::vector<std::vector<float>> outputs;
    for (const char ch : s) outputs.push_back(Outputs(ch));
    return outputs;
}

// Traced: the Finnish form has letters in places 0 to 2 and digits in 3 to 5, so "AJP9II" becomes
// "AJP911" and a 1 in place 0 becomes I; "GETOUT" has two letters, U and T, in digit places, so it
// is taken as another form and left. For Spain the B in a digit place becomes its runner-up 8. For
// Greece, group 1 of "AO12801" is all digits though the form wants a letter in place 2, so it is
// left.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryForms,
    ::testing::Values(
        // Finland: ABC-123, whose narrow 1s stand apart from their group.
        CountryCase{"LookAlikesTakeTheirPlacesKind", "FIN", "AJP9II", Sure("AJP9II"), "AJP911"},
        CountryCase{"LookAlikesInLetterPlacesToo", "FIN", "1JP911", Sure("1JP911"), "IJP911"},
        // Spain: 1234 BCD.
        CountryCase{"OneCharacterOfTheOtherKindBecomesTheLikeliestOfItsPlace", "E", "46B2FGS",
                    {Outputs('4'), Outputs('6'), Outputs('B', '8', 0.3f), Outputs('2'), Outputs('F'), Outputs('G'), Outputs('S')},
                    "4682FGS"},
        CountryCase{"ARunnerUpFarBelowTheWinnerLeavesIt", "E", "46B2FGS",
                    {Outputs('4'), Outputs('6'), Outputs('B', '8', 0.005f), Outputs('2'), Outputs('F'), Outputs('G'), Outputs('S')},
                    "46B2FGS"},
        CountryCase{"EitherKindWhereTheFormAllowsBoth", "S", "HSA84S", Sure("HSA84S"), "HSA84S"},
        // A vanity plate fits the form in fewer places.
        CountryCase{"TwoPlacesOfTheOtherKindAreAnotherForm", "FIN", "GETOUT", Sure("GETOUT"), "GETOUT"},
        CountryCase{"AnotherLengthHasNoForm", "FIN", "K6B4", Sure("K6B4"), "K6B4"},
        CountryCase{"ACountryWithoutAFormIsLeftAlone", "D", "MID2O44", Sure("MID2O44"), "MID2O44"},
        CountryCase{"OutputsOfAnotherLengthLeaveItAlone", "FIN", "AJP9II", Sure("AJP9I"), "AJP9II"},
        // Greece: ABC-1234; a plate of another form shows it in its groups.
        CountryCase{"AGroupOfTheOtherKindSaysMore", "GR", "AO12801", Sure("AO12801"), "AO12801", {0, 0, 1, 1, 1, 1, 1}},
        CountryCase{"GroupsOfAnotherLengthLeaveItAlone", "FIN", "AJP9II", Sure("AJP9II"), "AJP9II", {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterClasses.h"
#include "GroupKinds.h"

namespace {

// The network's outputs for one character: the winner and, optionally, a
// runner-up, every other class near nothing.
std::vector<float> Outputs(char winner, char runnerUp = 0, float fRunnerUp = 0.0f) {
    std::vector<float> out(kMlpClassCount, 0.001f);
    out[MlpClassIndex(winner)] = 0.9f;
    if (runnerUp) out[MlpClassIndex(runnerUp)] = fRunnerUp;
    return out;
}

struct KindCase {
    const char* name;
    std::string read;
    std::vector<int> groups;
    std::vector<std::vector<float>> outputs;
    std::string want;
};

void PrintTo(const KindCase& c, std::ostream* pOut) { *pOut << c.name; }

class GroupKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(GroupKinds, ReadAStrayCharacterAsItsGroupsKind) {
    const KindCase& c = GetParam();
    std::string reg = c.read;
    MatchKindsToGroups(reg, c.groups, c.outputs);
    EXPECT_EQ(reg, c.want);
}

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

}  // namespace

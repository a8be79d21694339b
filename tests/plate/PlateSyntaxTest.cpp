/*
 * Tests CheckPlateSyntax, which corrects a country code and a registration in place, and
 * MatchLookAlikesToGroups, which corrects look-alike characters of a registration by the
 * characters grouped with them. Each case gives the input strings and the strings expected after
 * one call. The suites cover completing and marking country codes, Croatian registrations, the
 * rules of other countries, and registrations too short for the positions the rules address.
 * Letters with carons are single bytes written through the macros.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlateSyntax.h"

namespace {

// Code page 1250 bytes; split literals keep the next letter out of the escape.
#define C_CARON "\xC8"
#define S_CARON "\x8A"
#define Z_CARON "\x8E"

// code and reg are the inputs; wantCode and wantReg are what the two strings must hold after the
// call.
struct PlateCase {
    const char* name;
    const char* code;
    const char* reg;
    const char* wantCode;
    const char* wantReg;
};

// Quotes both inputs so that an empty string shows as "" in a failure.
void PrintTo(const PlateCase& c, std::ostream* os) {
    *os << c.name << ": \"" << c.code << "\" / \"" << c.reg << "\"";
}

class PlateSyntax : public ::testing::TestWithParam<PlateCase> {};

// Copied into strings because CheckPlateSyntax changes both through its references; both are
// checked after a single call.
TEST_P(PlateSyntax, CorrectsCodeAndRegistration) {
    const PlateCase& c = GetParam();
    std::string strCode = c.code, strReg = c.reg;
    CheckPlateSyntax(strCode, strReg);
    EXPECT_EQ(c.wantCode, strCode);
    EXPECT_EQ(c.wantReg, strReg);
}

// gtest takes the case name as the test name, so names must be unique within each instantiation.
std::string CaseName(const ::testing::TestParamInfo<PlateCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(CountryCode, PlateSyntax, ::testing::Values(
    PlateCase{"HCompletedBeforeDigitsAreMarked", "H3", "", "HR", ""},
    PlateCase{"NCompletedAfterDigitsAreMarked", "N1", "", "NL", ""},
    PlateCase{"PCompletedToPL", "PO", "", "PL", ""},
    PlateCase{"UnknownSingleLetter", "Y", "", "?", ""},
    PlateCase{"DigitThenIHBecomesBIH", "8IH", "", "BIH", ""},
    PlateCase{"DigitThenLOBecomesSLO", "5LO", "", "SLO", ""},
    PlateCase{"LeadingSBecomesSLO", "SXY", "", "SLO", ""},
    PlateCase{"LeadingBBecomesBIH", "BXY", "", "BIH", ""},
    PlateCase{"EndingInIHWinsOverLeadingS", "SIH", "", "BIH", ""},
    PlateCase{"LeadingBWinsOverEndingInLO", "BLO", "", "BIH", ""},
    PlateCase{"UnknownThreeLetters", "XYZ", "", "???", ""},
    PlateCase{"UnknownFourLetters", "QRST", "", "????", ""},
    PlateCase{"CompletionOnlyForItsLength", "HRV", "", "???", ""},
    PlateCase{"LetterCaseMatters", "hr", "", "??", ""},
    PlateCase{"ListedCodeKept", "CD", "", "CD", ""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Croatian, PlateSyntax, ::testing::Values(
    PlateCase{"ZeroBeforeGBecomesO", "H3", "0G123AB", "HR", "OG123AB"},
    PlateCase{"OtherBeforeGBecomesZ", "H3", "1G123AB", "HR", "ZG123AB"},
    PlateCase{"NBeforeGStays", "HR", "NG123AB", "HR", "NG123AB"},
    PlateCase{"ZNeedsDOrG", "HR", "ZX123AB", "HR", "Z?123AB"},
    PlateCase{"SNeedsTKOrB", "HR", "SL123AB", "HR", "S?123AB"},
    PlateCase{"SBKept", "HR", "SB123AB", "HR", "SB123AB"},
    PlateCase{"DigitsAndFinalLetterOfEight", "HR", "ZGI2O4AB", "HR", "ZG1204AB"},
    PlateCase{"EightHasNoRuleAtSixButLetterAtSeven", "HR", "ZG1234O1", "HR", "ZG1234OI"},
    PlateCase{"SevenHasNoRuleAtFiveButLetterAtSix", "HR", "ZG12310", "HR", "ZG1231O"},
    PlateCase{"CaronsDroppedFromPositionFive", "HR", "ZG123" C_CARON Z_CARON, "HR", "ZG123CZ"},
    PlateCase{"CaronOfAreaCodeKept", "HR", "K" Z_CARON "123" Z_CARON C_CARON, "HR", "K" Z_CARON "123ZC"},
    PlateCase{"EmptyCodeWithAreaCode", "", "ZG12O4AB", "", "ZG1204AB"},
    PlateCase{"EmptyCodeWithoutAreaCode", "", "XY12O4AB", "", "XY12O4AB"},
    PlateCase{"MarkedCodeWithAreaCode", "??", "OSI23C" Z_CARON, "??", "OS123CZ"},
    PlateCase{"UnknownCodeWithAreaCode", "XYZ", "ZGI2O", "???", "ZG120"},
    PlateCase{"CaronAreaCodeFirstTwoStay", "", S_CARON "II2O4", "", S_CARON "I1204"},
    PlateCase{"FourMarksLeaveAreaCodeAlone", "QRST", "ZGI2O4AB", "????", "ZGI2O4AB"}),
    CaseName);

// Traced: for BIH, "I23O456" becomes "123O456", digits around a letter in the middle; for SLO, a B
// second turns "LB12O34" into "MB12034", and a registration of six is left alone; CZ changes only
// registrations of six or seven; CH makes digits of everything after the first two characters; "D"
// is a known code with no rules, so nothing changes.
INSTANTIATE_TEST_SUITE_P(OtherCountries, PlateSyntax, ::testing::Values(
    PlateCase{"BIHDigitsAroundOneLetter", "8IH", "I23O456", "BIH", "123O456"},
    PlateCase{"BIHLetterPositionThree", "BIH", "1230456", "BIH", "123O456"},
    PlateCase{"SLOBSecondGivesM", "5LO", "LB12O34", "SLO", "MB12034"},
    PlateCase{"SLODigitsOnlyForSeven", "SLO", "LJ12O3", "SLO", "LJ12O3"},
    PlateCase{"CZSix", "CZ", "1O23IO", "CZ", "IO2310"},
    PlateCase{"CZSeven", "CZ", "AB1O234", "CZ", "ABI0234"},
    PlateCase{"CZFiveUnchanged", "CZ", "1O23I", "CZ", "1O23I"},
    PlateCase{"CZEightUnchanged", "CZ", "1O23IO12", "CZ", "1O23IO12"},
    PlateCase{"CHDigitsToTheEnd", "CH", "Z1I23O", "CH", "ZI1230"},
    PlateCase{"CHLongDigitsToTheEnd", "CH", "ZH12I45O7", "CH", "ZH1214507"},
    PlateCase{"ILettersDigitsLetters", "I", "1O2O3AB", "I", "IO203AB"},
    PlateCase{"BLettersThenDigits", "B", "10I5O2", "B", "IOI502"},
    PlateCase{"BSevenDigitLettersDigits", "B", "IOAC0I5", "B", "1OAC015"},
    PlateCase{"BSevenLookAlikes", "B", "I1O0I0O", "B", "1IOO100"},
    PlateCase{"HLettersThenDigits", "H", "I0O12O", "H", "IOO120"},
    PlateCase{"ListedCodeWithoutRules", "D", "1O2O3AB", "D", "1O2O3AB"}),
    CaseName);

// The rules address positions up to 7; a registration without them must be
// corrected where it has positions and read nowhere else.
INSTANTIATE_TEST_SUITE_P(ShortRegistration, PlateSyntax, ::testing::Values(
    PlateCase{"CroatianEmpty", "HR", "", "HR", ""},
    PlateCase{"CroatianZAlone", "HR", "Z", "HR", "Z"},
    PlateCase{"CroatianSAlone", "HR", "S", "HR", "S"},
    PlateCase{"CroatianPrefixOnly", "HR", "1G", "HR", "ZG"},
    PlateCase{"CroatianOneDigitPosition", "HR", "ZGI", "HR", "ZG1"},
    PlateCase{"CroatianNoCaronPositions", "HR", "ZGI2O", "HR", "ZG120"},
    PlateCase{"AreaCodeNeedsTwoCharacters", "", "Z", "", "Z"},
    PlateCase{"SLOWithoutSecondPosition", "SLO", "B", "SLO", "B"},
    PlateCase{"SLOTwo", "SLO", "LB", "SLO", "MB"},
    PlateCase{"BIHThree", "BIH", "I2O", "BIH", "120"},
    PlateCase{"HTwo", "H", "10", "H", "IO"},
    PlateCase{"IThree", "I", "1O2", "I", "IO2"},
    PlateCase{"IFive", "I", "1O2OI", "I", "IO201"},
    PlateCase{"CHOne", "CH", "1", "CH", "I"},
    PlateCase{"CHEmpty", "CH", "", "CH", ""}),
    CaseName);


// groups holds for each character of reg the number of its group; groups of another length than
// reg leave reg as it was.
struct GroupCase {
    const char* name;
    const char* reg;
    std::vector<int> groups;
    const char* wantReg;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name << ": \"" << c.reg << "\""; }

class LookAlikesByGroup : public ::testing::TestWithParam<GroupCase> {};

// reg is changed in place; groups is only read.
TEST_P(LookAlikesByGroup, FollowTheOtherCharactersOfTheirGroup) {
    const GroupCase& c = GetParam();
    std::string strReg = c.reg;
    MatchLookAlikesToGroups(strReg, c.groups);
    EXPECT_EQ(c.wantReg, strReg);
}

std::string GroupCaseName(const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; }

// Traced: in "AB12OCD", group 1 is "12OC", which holds a digit and a letter, so its O stays; a
// group of one, as the O of "O1234", is left alone, and so is the group that holds "?"; a letter
// with a caron counts as a letter, so the 0 beside it becomes O.
INSTANTIATE_TEST_SUITE_P(Groups, LookAlikesByGroup, ::testing::Values(
    // NG 5640-PI: the O among digits is a zero, the 1 among letters an I.
    GroupCase{"DigitAndLetterGroups", "NG564OP1", {0, 0, 1, 1, 1, 1, 2, 2}, "NG5640PI"},
    GroupCase{"EveryLookAlikeOfAGroup", "M0O88RT", {0, 1, 1, 1, 1, 2, 2}, "M0088RT"},
    GroupCase{"CaronLettersAreLetters", S_CARON "0", {0, 0}, S_CARON "O"},
    GroupCase{"MixedGroupIsLeftAlone", "AB12OCD", {0, 0, 1, 1, 1, 1, 1}, "AB12OCD"},
    // 9-110-BEN: a group of look-alikes only is a group of digits.
    GroupCase{"LookAlikesOnlyAreDigits", "9IIOBEN", {0, 1, 1, 1, 2, 2, 2}, "9110BEN"},
    GroupCase{"OneCharacterGroupIsLeftAlone", "O1234", {0, 1, 1, 1, 1}, "O1234"},
    GroupCase{"UnknownCharacterLeavesItsGroup", "?O12", {0, 0, 0, 0}, "?O12"},
    GroupCase{"GroupsOfAnotherLength", "A0BC", {0, 0, 0}, "A0BC"},
    GroupCase{"Empty", "", {}, ""}),
    GroupCaseName);

}  // namespace

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterClasses.h"
#include "FoundPlate.h"
#include "PlaceChoice.h"

namespace {

// A reading of strReg in the box at x, y, w x h, every character read surely.
FoundPlate ReadingAt(const std::string& strReg, float x, float y, float w, float h) {
    FoundPlate plate;
    plate.cut.corners = {x, y, x + w, y, x + w, y + h, x, y + h};
    plate.cut.rowCorners = plate.cut.corners;
    plate.reading.strRegistration = strReg;
    return plate;
}

std::vector<std::string> Registrations(const std::vector<FoundPlate>& plates) {
    std::vector<std::string> registrations;
    for (const FoundPlate& plate : plates) registrations.push_back(plate.reading.strRegistration);
    return registrations;
}

const auto kKeepAll = [](const FoundPlate&) { return true; };

TEST(PlaceChoice, TakesEachPlaceOnceBestFirst) {
    const std::vector<RankedReading> readings{
        {0.7, ReadingAt("KL3874", 100, 100, 200, 50)},
        {0.9, ReadingAt("ZG4711AB", 600, 300, 220, 50)},
        {0.8, ReadingAt("KL3B74", 105, 102, 200, 50)},  // the first place again, ranked higher
        {0.5, ReadingAt("ZC4711AB", 590, 295, 230, 55)},
    };
    EXPECT_EQ(Registrations(ChoosePlates(readings, kKeepAll)), (std::vector<std::string>{"ZG4711AB", "KL3B74"}));
}

// A box on one group of a plate, or a row cut short, reads its characters
// as surely as the whole row: the fuller reading of the place stands for it.
TEST(PlaceChoice, AFullerReadingOfThePlaceStandsForARowCutShort) {
    const std::vector<RankedReading> readings{
        {0.998, ReadingAt("I235", 200, 100, 80, 30)},
        {0.996, ReadingAt("DKLI235", 150, 98, 140, 34)},
        // The same characters and more elsewhere are another plate.
        {0.95, ReadingAt("AB1235", 600, 400, 140, 34)},
        // Another reading of the place that does not hold I235.
        {0.9, ReadingAt("DKL1Z35X", 150, 98, 150, 34)},
    };
    EXPECT_EQ(Registrations(ChoosePlates(readings, kKeepAll)), (std::vector<std::string>{"DKLI235", "AB1235"}));
}

TEST(PlaceChoice, APlaceTurnedDownIsLeftToItsOtherReadings) {
    const std::vector<RankedReading> readings{
        {0.9, ReadingAt("LINEOF", 0, 0, 300, 30)},
        {0.8, ReadingAt("TEXTS", 10, 0, 290, 30)},
        {0.7, ReadingAt("RI2358K", 500, 400, 150, 35)},
    };
    std::vector<std::string> asked;
    const std::vector<FoundPlate> plates = ChoosePlates(readings, [&](const FoundPlate& plate) {
        asked.push_back(plate.reading.strRegistration);
        return plate.reading.strRegistration.find('T') == std::string::npos && plate.reading.strRegistration != "LINEOF";
    });
    EXPECT_EQ(Registrations(plates), std::vector<std::string>{"RI2358K"});
    EXPECT_EQ(asked, (std::vector<std::string>{"LINEOF", "TEXTS", "RI2358K"}));
    EXPECT_TRUE(ChoosePlates({}, kKeepAll).empty());
}

// Shares of one character: fWinner for ch, the rest spread evenly.
std::vector<double> SharesFor(char ch, double fWinner) {
    std::vector<double> shares(kMlpClassCount, (1.0 - fWinner) / (kMlpClassCount - 1));
    shares[MlpClassIndex(ch)] = fWinner;
    return shares;
}

// A reading of a plate with a band, as the network read it.
FoundPlate BandedReading(const std::string& strReg) {
    FoundPlate plate = ReadingAt(strReg, 0, 0, 100, 30);
    plate.reading.strCode = "HR";
    return plate;
}

TEST(FoundPlateConfidence, IsThePlatesOddsAsReadAndTheRowsPlainnessAsTheNetworkReadIt) {
    FoundPlate plate = BandedReading("AB10");
    JudgeReading({SharesFor('A', 0.9), SharesFor('B', 0.8), SharesFor('1', 0.9), SharesFor('0', 0.5)}, plate);
    EXPECT_NEAR(plate.fConfidence, 0.9 * 0.8 * 0.9 * 0.5, 1e-12);
    EXPECT_NEAR(plate.fCharacterConfidence, std::pow(0.9 * 0.8 * 0.9 * 0.5, 0.25), 1e-12);
    // The syntax check read the network's O as 0: the odds of the plate as
    // read fall, how plainly its row reads as characters does not.
    FoundPlate checked = BandedReading("AB10");
    JudgeReading({SharesFor('A', 0.9), SharesFor('B', 0.8), SharesFor('1', 0.9), SharesFor('O', 0.5)}, checked);
    EXPECT_NEAR(checked.fConfidence, 0.9 * 0.8 * 0.9 * (0.5 / 37), 1e-12);
    EXPECT_NEAR(checked.fCharacterConfidence, plate.fCharacterConfidence, 1e-12);
    // Fewer shares than characters: the missing ones count as nothing known.
    FoundPlate unread = BandedReading("AB10");
    JudgeReading({SharesFor('A', 0.9)}, unread);
    EXPECT_LT(unread.fConfidence, 1e-20);
    EXPECT_LT(unread.fCharacterConfidence, 1e-6);
    FoundPlate empty = BandedReading("");
    JudgeReading({}, empty);
    EXPECT_EQ(empty.fConfidence, 0.0);
    EXPECT_EQ(empty.fCharacterConfidence, 0.0);
}

TEST(FoundPlateConfidence, ReadingWithoutACountryCodeIsNeverQuiteSure) {
    const std::vector<std::vector<double>> sure = {SharesFor('Z', 0.99), SharesFor('G', 0.99), SharesFor('4', 0.99),
                                                   SharesFor('7', 0.99)};
    FoundPlate banded = BandedReading("ZG47"), bare = ReadingAt("ZG47", 0, 0, 100, 30);
    JudgeReading(sure, banded);
    JudgeReading(sure, bare);
    EXPECT_NEAR(banded.fConfidence, std::pow(0.99, 4), 1e-12);
    EXPECT_NEAR(bare.fConfidence, std::pow(0.99, 4) * kUnconfirmedReading, 1e-12);
    // How plainly the row reads as characters does not depend on the band.
    EXPECT_NEAR(bare.fCharacterConfidence, banded.fCharacterConfidence, 1e-12);
    // The alternatives' odds are counted as the plate's confidence is.
    const std::vector<PlateAlternative> alternatives = PlateAlternatives(bare, 2);
    ASSERT_EQ(alternatives.size(), 2u);
    EXPECT_EQ(alternatives[0].strRegistration, "ZG47");
    EXPECT_NEAR(alternatives[0].fProbability, bare.fConfidence, 1e-12);
}

}  // namespace

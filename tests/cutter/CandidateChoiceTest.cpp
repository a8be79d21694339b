/*
 * Tests choosing among plate readings and scoring them, with readings built from nothing but a
 * score, counts of code and registration characters, and a band flag.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CandidateChoice.h"

namespace {

using namespace cutter;

// The characters are default values; the cases vary only how many there are.
Candidate Reading(double fScore, int nCode, int nRegistration, bool bBand = true) {
    Candidate c;
    c.fScore = fScore;
    c.code.resize(nCode);
    c.registration.resize(nRegistration);
    c.bBand = bBand;
    return c;
}

TEST(ChooseCandidate, TheCountsMostMasksAgreeOnWinAmongGoodScores) {
    // The best score alone, against three masks that read one character more.
    const std::vector<Candidate> candidates = {Reading(14.0, 2, 7), Reading(13.5, 2, 8), Reading(3.0, 0, 8)};
    EXPECT_EQ(ChooseCandidate(candidates, {1, 3, 5}), 1);
    // Without the votes the best score wins; a poor score never votes.
    EXPECT_EQ(ChooseCandidate(candidates, {1, 1, 5}), 0);
}

TEST(ChooseCandidate, RefusesWhatReadsAsNoPlate) {
    EXPECT_EQ(ChooseCandidate({Reading(-1.0, 0, 0)}, {1}), -1) << "nothing read";
    EXPECT_EQ(ChooseCandidate({Reading(2.5, 0, 3, false)}, {1}), -1) << "a few marks without a band";
    EXPECT_EQ(ChooseCandidate({Reading(1.0, 0, 0, true)}, {1}), -1) << "a band without characters";
    EXPECT_EQ(ChooseCandidate({Reading(5.0, 2, 3, true)}, {1}), 0) << "a few characters beside a band";
}

TEST(ReadingScore, FavoursAPlateLikeCountAndABandWithLetters) {
    EXPECT_GT(ReadingScore(7, 0, true, true, 1.0), ReadingScore(7, 0, false, true, 1.0));
    EXPECT_GT(ReadingScore(7, 0, false, false, 0.5), ReadingScore(12, 0, true, true, 1.0));
    EXPECT_GT(ReadingScore(7, 0, false, false, 0.5), ReadingScore(7, 3, false, false, 0.5));
    // With three rows, 0.68 * 80 * 3 = 163.2 fits as 1.0 and half of it, 81.6, as 0.5; no rows and
    // nothing give 0.
    EXPECT_NEAR(RowFit(0.68 * 80 * 3, 3), 1.0, 1e-12);
    EXPECT_NEAR(RowFit(0.34 * 80 * 3, 3), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(RowFit(0.0, 0), 0.0);
}

}  // namespace

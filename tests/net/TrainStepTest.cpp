/*
 * Checks CMlp::TrainStep against RefNet, a reference of the same update: the returned error and
 * every weight must match exactly, with and without momentum. Other tests cover momentum not
 * carrying from one call to the next, a zero rate, targets already reached, the error coming from
 * the outputs before the last update, refusal when training arrays or wiring are missing, and
 * arrays allocated before loading. A final check compares the move of each weight with a
 * central-difference gradient of half the squared error, computed in double. The fixture loads the
 * same weights into RefNet and a 2-2-2 CMlp and allocates the training arrays, which TrainStep
 * needs.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetBuilders.h"
#include "ReferenceNet.h"
#include "mlp.h"

namespace {

// Small weights of both signs, different in every place.
Matrix Weights(size_t nRows, size_t nCols, float fSeed) {
    // Matrix is a vector of rows; sin keeps every weight within ±0.8, and the unequal row and
    // column steps (1.7 and 0.9) make neighbouring weights differ.
    Matrix w(nRows, std::vector<float>(nCols));
    for (size_t r = 0; r < nRows; ++r)
        for (size_t c = 0; c < nCols; ++c)
            w[r][c] = 0.8f * std::sin(fSeed + 1.7f * static_cast<float>(r) + 0.9f * static_cast<float>(c));
    return w;
}

class TrainStepTest : public ::testing::Test {
protected:
    // Both nets start from identical weights. Without AllocTrainingArrays, TrainStep returns 0 and
    // changes nothing, as the refusal test shows.
    void SetUp() override {
        m_ref.w1 = Weights(2, 2, 0.3f);
        m_ref.w2 = Weights(2, 2, 1.1f);
        // "#3 2 2 2" gives the layer count and then each layer's size: three layers of two nodes.
        m_pMlp = WiredNet("#3 2 2 2", Flatten(m_ref.w1), Flatten(m_ref.w2));
        m_pMlp->AllocTrainingArrays();
    }

    RefNet m_ref;
    std::unique_ptr<CMlp> m_pMlp;
    // A second input and target pair, used on odd calls of the momentum test.
    const std::vector<float> m_in = {1.0f, 0.5f};
    const std::vector<float> m_in2 = {0.25f, 1.0f};
    const std::vector<float> m_target = {0.99f, 0.01f};
    const std::vector<float> m_target2 = {0.01f, 0.99f};
};

TEST_F(TrainStepTest, MatchesTheFormulasBitForBit) {
    for (float fMomentum : {0.0f, 0.9f}) {
        // SetUp runs again so that each momentum value starts both nets from the same weights; it
        // replaces m_pMlp and reassigns the reference matrices.
        SetUp();
        const float fWant = m_ref.TrainStep(m_in, m_target, 0.5f, fMomentum);
        // Exact float equality with no tolerance, so CMlp must do the arithmetic in the same order
        // as the reference.
        EXPECT_EQ(fWant, m_pMlp->TrainStep(m_in.data(), m_target.data(), 0.5f, fMomentum)) << fMomentum;
        EXPECT_EQ(m_ref.Flat(), AllWeights(*m_pMlp)) << fMomentum;
    }
    // Guard: momentum changes the result, so the comparison above covers it.
    RefNet without = m_ref, with = m_ref;
    without.TrainStep(m_in, m_target, 0.5f, 0.0f);
    with.TrainStep(m_in, m_target, 0.5f, 0.9f);
    EXPECT_NE(without.Flat(), with.Flat());
}

// Call 1 uses the second pair and calls 0 and 2 the first. CMlp must match the reference that does
// not carry over each call, and the run with the extra flag set must end elsewhere, so a
// carried-over move would show.
TEST_F(TrainStepTest, MomentumDoesNotCarryAcrossCalls) {
    RefNet carried = m_ref;
    for (int nCall = 0; nCall < 3; ++nCall) {
        const auto& in = nCall % 2 ? m_in2 : m_in;
        const auto& target = nCall % 2 ? m_target2 : m_target;
        const float fWant = m_ref.TrainStep(in, target, 0.5f, 0.9f);
        carried.TrainStep(in, target, 0.5f, 0.9f, true);
        EXPECT_EQ(fWant, m_pMlp->TrainStep(in.data(), target.data(), 0.5f, 0.9f)) << nCall;
        EXPECT_EQ(m_ref.Flat(), AllWeights(*m_pMlp)) << nCall;
    }
    EXPECT_NE(carried.Flat(), m_ref.Flat());
}

// The second call uses momentum 0.9, so any move kept from the first call would change the
// weights; the ASSERT rules out a zero error that would make the equality trivial.
TEST_F(TrainStepTest, RateZeroChangesNothingAndRepeatsTheError) {
    const std::vector<float> before = AllWeights(*m_pMlp);
    std::vector<float> h, o;
    m_ref.Forward(m_in, h, o);
    const float fWant = RefNet::Error(o, m_target);
    ASSERT_GT(fWant, 0.0f);
    for (int nCall = 0; nCall < 2; ++nCall) {
        EXPECT_EQ(fWant, m_pMlp->TrainStep(m_in.data(), m_target.data(), 0.0f, 0.9f));
        EXPECT_EQ(before, AllWeights(*m_pMlp));
    }
}

TEST_F(TrainStepTest, ReachedTargetsGiveZeroErrorAndNoChange) {
    std::vector<float> h, reached;
    m_ref.Forward(m_in, h, reached);
    const std::vector<float> before = AllWeights(*m_pMlp);
    EXPECT_EQ(0.0f, m_pMlp->TrainStep(m_in.data(), reached.data(), 0.5f, 0.9f));
    EXPECT_EQ(before, AllWeights(*m_pMlp));
}

// Right after TrainStep the layer-2 outputs still give exactly the returned error, so those
// outputs date from before the last update; a fresh Propagate must then show a smaller error.
TEST_F(TrainStepTest, ErrorComesFromTheOutputsBeforeTheLastUpdate) {
    const float fError = m_pMlp->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.0f);
    EXPECT_EQ(fError, RefNet::Error(Outputs(*m_pMlp, 2), m_target));
    m_pMlp->Propagate();
    EXPECT_LT(RefNet::Error(Outputs(*m_pMlp, 2), m_target), fError);
}

// First case: wired but without training arrays. Second case: arrays present but no weights
// loaded. Both must return 0, and the first must keep its weights.
TEST_F(TrainStepTest, RefusesWithoutTrainingArraysOrWiring) {
    auto pUnready = WiredNet("#3 2 2 2", Flatten(m_ref.w1), Flatten(m_ref.w2));
    const std::vector<float> before = AllWeights(*pUnready);
    EXPECT_EQ(0.0f, pUnready->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.9f));
    EXPECT_EQ(before, AllWeights(*pUnready));

    auto pUnwired = ShapedNet("#3 2 2 2");
    pUnwired->AllocTrainingArrays();
    EXPECT_EQ(0.0f, pUnwired->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.9f));
}

// Allocating before LoadWeights must still give arrays that work with the loaded weights, matching
// the reference exactly.
TEST_F(TrainStepTest, ArraysAllocatedBeforeLoadingStillFit) {
    auto pMlp = ShapedNet("#3 2 2 2");
    pMlp->AllocTrainingArrays();
    std::istringstream first(ExactText(Flatten(m_ref.w1))), second(ExactText(Flatten(m_ref.w2)));
    ASSERT_TRUE(pMlp->LoadWeights(first, second));
    const float fWant = m_ref.TrainStep(m_in, m_target, 0.5f, 0.9f);
    EXPECT_EQ(fWant, pMlp->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.9f));
    EXPECT_EQ(m_ref.Flat(), AllWeights(*pMlp));
}

// Half the squared error of a 3-3-2 network, in double throughout.
double ExactError(const std::vector<double>& w, const std::vector<double>& in, const std::vector<double>& t) {
    // Nodes have no threshold term, matching the zero thresholds LoadWeights sets.
    auto sigm = [](double x) { return 1.0 / (1.0 + std::exp(-x)); };
    double h[3], e = 0.0;
    // The first nine weights are the 3×3 input-to-hidden matrix row by row, so hidden node j uses
    // w[3j] to w[3j+2]; the output weights start at index 9.
    for (int j = 0; j < 3; ++j) h[j] = sigm(w[3 * j] * in[0] + w[3 * j + 1] * in[1] + w[3 * j + 2] * in[2]);
    for (int j = 0; j < 2; ++j) {
        const double o = sigm(w[9 + 3 * j] * h[0] + w[9 + 3 * j + 1] * h[1] + w[9 + 3 * j + 2] * h[2]);
        e += (t[j] - o) * (t[j] - o);
    }
    return e / 2.0;
}

// A momentum value and the number of rate-times-gradient steps that one TrainStep call is expected
// to add up to.
struct GradientCase {
    const char* name;
    float momentum;
    // With a small rate every round moves by about rate * gradient, and round r
    // adds momentum times the move before: the four rounds sum to this many steps.
    double steps;
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class Gradient : public ::testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, UpdateFollowsTheCentralDifference) {
    const GradientCase& c = GetParam();
    const Matrix w1 = Weights(3, 3, 0.7f), w2 = Weights(2, 3, 2.3f);
    auto pMlp = WiredNet("#3 3 3 2", Flatten(w1), Flatten(w2));
    pMlp->AllocTrainingArrays();
    const std::vector<float> in = {1.0f, 0.5f, -0.25f}, target = {0.99f, 0.01f};
    const std::vector<float> before = AllWeights(*pMlp);

    // The doubles start from CMlp's own float weights, so the gradient is taken at exactly the
    // starting point of the update.
    std::vector<double> w(before.begin(), before.end());
    const std::vector<double> inD(in.begin(), in.end()), tD(target.begin(), target.end());
    std::vector<double> gradient;
    for (size_t i = 0; i < w.size(); ++i) {
        // Central differences in double have error on the order of step², well below the 1%
        // tolerance used below.
        const double step = 1e-5;
        std::vector<double> up = w, down = w;
        up[i] += step;
        down[i] -= step;
        gradient.push_back((ExactError(up, inD, tD) - ExactError(down, inD, tD)) / (2.0 * step));
    }
    double largest = 0.0;
    for (double g : gradient) largest = std::max(largest, std::fabs(g));
    // If every gradient were near zero, a step that moved nothing would also pass.
    ASSERT_GT(largest, 1e-3) << "the check would pass trivially";

    // A small rate keeps each round close to linear, so the move stays near rate × gradient ×
    // steps.
    const float fRate = 1e-3f;
    pMlp->TrainStep(in.data(), target.data(), fRate, c.momentum);
    const std::vector<float> after = AllWeights(*pMlp);
    for (size_t i = 0; i < w.size(); ++i) {
        // The move is scaled back to one unit step, so it should equal -gradient within 1% of the
        // largest gradient.
        const double moved = (static_cast<double>(after[i]) - before[i]) / (fRate * c.steps);
        EXPECT_NEAR(-gradient[i], moved, 0.01 * largest) << "weight " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Gradient, ::testing::Values(
    GradientCase{"PlainSteps", 0.0f, 4.0},
    GradientCase{"WithMomentum", 0.5f, 1.0 + 1.5 + 1.75 + 1.875}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetBuilders.h"
#include "mlp.h"

namespace {

using Matrix = std::vector<std::vector<float>>;

// A plain three-layer network trained by the back-propagation formulas
// written out term by term, to check TrainStep against.
struct RefNet {
    Matrix w1, w2;  // w1[hidden][input], w2[output][hidden]
    Matrix p1, p2;  // weights before the last update

    static float Logistic(const std::vector<float>& w, const std::vector<float>& x) {
        float s = 0.0f;
        for (size_t k = 0; k < w.size(); ++k)
            s = static_cast<float>(static_cast<double>(s) + static_cast<double>(w[k]) * static_cast<double>(x[k]));
        return static_cast<float>(1.0 / (1.0 + std::exp(-static_cast<double>(s))));
    }

    void Forward(const std::vector<float>& in, std::vector<float>& h, std::vector<float>& o) const {
        h.clear();
        o.clear();
        for (const auto& w : w1) h.push_back(Logistic(w, in));
        for (const auto& w : w2) o.push_back(Logistic(w, h));
    }

    static float Error(const std::vector<float>& o, const std::vector<float>& t) {
        float e = 0.0f;
        for (size_t j = 0; j < o.size(); ++j) {
            const double d = static_cast<double>(t[j]) - static_cast<double>(o[j]);
            e = static_cast<float>(static_cast<double>(e) + d * d);
        }
        return static_cast<float>(static_cast<double>(e) / 2.0);
    }

    static void Update(Matrix& w, Matrix& p, const std::vector<float>& delta, const std::vector<float>& below,
                       float rate, float momentum) {
        for (size_t m = 0; m < w.size(); ++m)
            for (size_t c = 0; c < w[m].size(); ++c) {
                const float old = w[m][c];
                const float change = static_cast<float>(static_cast<double>(old) - static_cast<double>(p[m][c]));
                p[m][c] = old;
                w[m][c] = static_cast<float>(static_cast<double>(rate) * delta[m] * below[c] + old +
                                             static_cast<double>(momentum) * change);
            }
    }

    // bCarryMomentum keeps the previous weights from the last call: the rule
    // TrainStep must not follow, kept here to show that the test tells them apart.
    float TrainStep(const std::vector<float>& in, const std::vector<float>& t, float rate, float momentum,
                    bool bCarryMomentum = false) {
        if (!bCarryMomentum || p1.empty()) {
            p1 = w1;
            p2 = w2;
        }
        float e = 0.0f;
        for (int nRound = 0; nRound < 4; ++nRound) {
            std::vector<float> h, o;
            Forward(in, h, o);
            std::vector<float> d2, d1;
            for (size_t j = 0; j < o.size(); ++j) {
                const double oj = o[j];
                d2.push_back(static_cast<float>(oj * (1.0 - oj) * (static_cast<double>(t[j]) - oj)));
            }
            for (size_t m = 0; m < h.size(); ++m) {
                float s = 0.0f;
                for (size_t c = 0; c < o.size(); ++c)
                    s = static_cast<float>(static_cast<double>(s) +
                                           static_cast<double>(w2[c][m]) * static_cast<double>(d2[c]));
                const double hm = h[m];
                d1.push_back(static_cast<float>(hm * (1.0 - hm) * static_cast<double>(s)));
            }
            Update(w1, p1, d1, in, rate, momentum);
            Update(w2, p2, d2, h, rate, momentum);
            e = Error(o, t);
        }
        return e;
    }

    std::vector<float> Flat() const {
        std::vector<float> all;
        for (const auto* pM : {&w1, &w2})
            for (const auto& row : *pM) all.insert(all.end(), row.begin(), row.end());
        return all;
    }
};

// Small weights of both signs, different in every place.
Matrix Weights(size_t nRows, size_t nCols, float fSeed) {
    Matrix w(nRows, std::vector<float>(nCols));
    for (size_t r = 0; r < nRows; ++r)
        for (size_t c = 0; c < nCols; ++c)
            w[r][c] = 0.8f * std::sin(fSeed + 1.7f * static_cast<float>(r) + 0.9f * static_cast<float>(c));
    return w;
}

std::vector<float> Flatten(const Matrix& m) {
    std::vector<float> v;
    for (const auto& row : m) v.insert(v.end(), row.begin(), row.end());
    return v;
}

class TrainStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ref.w1 = Weights(2, 2, 0.3f);
        m_ref.w2 = Weights(2, 2, 1.1f);
        m_pMlp = WiredNet("#3 2 2 2", Flatten(m_ref.w1), Flatten(m_ref.w2));
        m_pMlp->AllocTrainingArrays();
    }

    RefNet m_ref;
    std::unique_ptr<CMlp> m_pMlp;
    const std::vector<float> m_in = {1.0f, 0.5f};
    const std::vector<float> m_in2 = {0.25f, 1.0f};
    const std::vector<float> m_target = {0.99f, 0.01f};
    const std::vector<float> m_target2 = {0.01f, 0.99f};
};

TEST_F(TrainStepTest, MatchesTheFormulasBitForBit) {
    for (float fMomentum : {0.0f, 0.9f}) {
        SetUp();
        const float fWant = m_ref.TrainStep(m_in, m_target, 0.5f, fMomentum);
        EXPECT_EQ(fWant, m_pMlp->TrainStep(m_in.data(), m_target.data(), 0.5f, fMomentum)) << fMomentum;
        EXPECT_EQ(m_ref.Flat(), AllWeights(*m_pMlp)) << fMomentum;
    }
    // Guard: momentum changes the result, so the comparison above covers it.
    RefNet without = m_ref, with = m_ref;
    without.TrainStep(m_in, m_target, 0.5f, 0.0f);
    with.TrainStep(m_in, m_target, 0.5f, 0.9f);
    EXPECT_NE(without.Flat(), with.Flat());
}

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

TEST_F(TrainStepTest, ErrorComesFromTheOutputsBeforeTheLastUpdate) {
    const float fError = m_pMlp->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.0f);
    EXPECT_EQ(fError, RefNet::Error(Outputs(*m_pMlp, 2), m_target));
    m_pMlp->Propagate();
    EXPECT_LT(RefNet::Error(Outputs(*m_pMlp, 2), m_target), fError);
}

TEST_F(TrainStepTest, RefusesWithoutTrainingArraysOrWiring) {
    auto pUnready = WiredNet("#3 2 2 2", Flatten(m_ref.w1), Flatten(m_ref.w2));
    const std::vector<float> before = AllWeights(*pUnready);
    EXPECT_EQ(0.0f, pUnready->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.9f));
    EXPECT_EQ(before, AllWeights(*pUnready));

    auto pUnwired = ShapedNet("#3 2 2 2");
    pUnwired->AllocTrainingArrays();
    EXPECT_EQ(0.0f, pUnwired->TrainStep(m_in.data(), m_target.data(), 0.5f, 0.9f));
}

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
    auto sigm = [](double x) { return 1.0 / (1.0 + std::exp(-x)); };
    double h[3], e = 0.0;
    for (int j = 0; j < 3; ++j) h[j] = sigm(w[3 * j] * in[0] + w[3 * j + 1] * in[1] + w[3 * j + 2] * in[2]);
    for (int j = 0; j < 2; ++j) {
        const double o = sigm(w[9 + 3 * j] * h[0] + w[9 + 3 * j + 1] * h[1] + w[9 + 3 * j + 2] * h[2]);
        e += (t[j] - o) * (t[j] - o);
    }
    return e / 2.0;
}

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

    std::vector<double> w(before.begin(), before.end());
    const std::vector<double> inD(in.begin(), in.end()), tD(target.begin(), target.end());
    std::vector<double> gradient;
    for (size_t i = 0; i < w.size(); ++i) {
        const double step = 1e-5;
        std::vector<double> up = w, down = w;
        up[i] += step;
        down[i] -= step;
        gradient.push_back((ExactError(up, inD, tD) - ExactError(down, inD, tD)) / (2.0 * step));
    }
    double largest = 0.0;
    for (double g : gradient) largest = std::max(largest, std::fabs(g));
    ASSERT_GT(largest, 1e-3) << "the check would pass trivially";

    const float fRate = 1e-3f;
    pMlp->TrainStep(in.data(), target.data(), fRate, c.momentum);
    const std::vector<float> after = AllWeights(*pMlp);
    for (size_t i = 0; i < w.size(); ++i) {
        const double moved = (static_cast<double>(after[i]) - before[i]) / (fRate * c.steps);
        EXPECT_NEAR(-gradient[i], moved, 0.01 * largest) << "weight " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Gradient, ::testing::Values(
    GradientCase{"PlainSteps", 0.0f, 4.0},
    GradientCase{"WithMomentum", 0.5f, 1.0 + 1.5 + 1.75 + 1.875}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

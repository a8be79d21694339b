#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CharacterClasses.h"
#include "Cvor.h"
#include "LaneKernels.h"
#include "NetBuilders.h"
#include "ReferenceNet.h"
#include "mlp.h"

// Every instruction-set path this processor runs must give the network the
// bits of the term-by-term reference: the same errors, weights, inputs and
// outputs, also for inputs other than 0 and 1 and for the numbers (-0,
// infinities, NaN) at which skipping work could go wrong.

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Equal bits, or both NaN: which NaN an operation on two NaNs returns is not
// something either computation controls.
::testing::AssertionResult SameValues(const std::vector<float>& want, const std::vector<float>& got) {
    if (want.size() != got.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < want.size(); ++i) {
        const bool bSame = Bits(want[i]) == Bits(got[i]) || (std::isnan(want[i]) && std::isnan(got[i]));
        if (!bSame)
            return ::testing::AssertionFailure()
                   << "at " << i << ": want " << want[i] << " (0x" << std::hex << Bits(want[i]) << "), got "
                   << std::dec << got[i] << " (0x" << std::hex << Bits(got[i]) << ")";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameValue(float want, float got) { return SameValues({want}, {got}); }

Matrix RandomMatrix(std::mt19937& rng, int nRows, int nCols) {
    std::uniform_real_distribution<float> weight(-0.6f, 0.6f);
    Matrix m(static_cast<size_t>(nRows), std::vector<float>(static_cast<size_t>(nCols)));
    for (auto& row : m)
        for (float& w : row) w = weight(rng);
    return m;
}

// Mostly pixels of 0 and 1, with a share of other values, as projections and
// grey pictures give.
std::vector<float> RandomInput(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> other(-1.5f, 2.5f);
    std::vector<float> in(static_cast<size_t>(n));
    for (float& v : in) {
        const int k = kind(rng);
        v = k < 5 ? 0.0f : k < 8 ? 1.0f : other(rng);
    }
    return in;
}

std::vector<float> Target(int nOut, int nClass) {
    std::vector<float> t(static_cast<size_t>(nOut), 0.01f);
    t[static_cast<size_t>(nClass % nOut)] = 0.99f;
    return t;
}

std::string Shape(int nIn, int nHid, int nOut) {
    return "#3 " + std::to_string(nIn) + " " + std::to_string(nHid) + " " + std::to_string(nOut);
}

// A network keeps its newest state to itself and brings the nodes up to date
// only when one is asked for; once one has been handed out, every call also
// checks that the nodes are wired as they were copied. Both must give the same bits.
enum class Nodes { Unshown, Shown };

std::string ModeName(Nodes mode) { return mode == Nodes::Shown ? "Shown" : "Unshown"; }

// Loaded from exact text (-0, infinities and NaN included), so that an
// unshown network starts without a single node handed out.
std::unique_ptr<CMlp> NetOnPath(const RefNet& ref, KernelPath path, Nodes mode) {
    const int nIn = static_cast<int>(ref.w1[0].size()), nHid = static_cast<int>(ref.w1.size());
    const int nOut = static_cast<int>(ref.w2.size());
    // Loading refuses non-finite weights; such weights (training can make
    // them) are put into the nodes afterwards.
    auto finite = [](std::vector<float> v) {
        for (float& f : v) f = std::isfinite(f) ? f : 0.0f;
        return v;
    };
    auto pMlp = WiredNet(Shape(nIn, nHid, nOut), finite(Flatten(ref.w1)), finite(Flatten(ref.w2)));
    for (int l = 1; l <= 2; ++l) {
        const auto& rows = l == 1 ? ref.w1 : ref.w2;
        for (size_t j = 0; j < rows.size(); ++j)
            for (size_t k = 0; k < rows[j].size(); ++k)
                if (!std::isfinite(rows[j][k])) pMlp->Node(l, static_cast<int>(j)).m_pWeight[k] = rows[j][k];
    }
    EXPECT_TRUE(pMlp->UseKernelPath(path));
    pMlp->AllocTrainingArrays();
    if (mode == Nodes::Shown) std::as_const(*pMlp).Node(1, 0);
    return pMlp;
}

std::string PathName(KernelPath path) { return KernelPathName(path); }

class EveryPath : public ::testing::TestWithParam<KernelPath> {};

struct Layers {
    int nIn, nHid, nOut;
};

// Shapes chosen for the lane widths: a single partial vector, padding in
// every layer, and hidden and output layers wider than the running sums one
// pass keeps in registers.
const Layers kShapes[] = {{3, 2, 2}, {37, 21, 19}, {70, 140, 40}};

TEST_P(EveryPath, TrainsBitForBitLikeTheReference) {
    for (const Layers& shape : kShapes)
        for (Nodes mode : {Nodes::Unshown, Nodes::Shown}) {
            const std::string strCase = Shape(shape.nIn, shape.nHid, shape.nOut) + " " + ModeName(mode);
            std::mt19937 rng(static_cast<unsigned>(shape.nIn * 131 + shape.nHid));
            RefNet ref;
            ref.w1 = RandomMatrix(rng, shape.nHid, shape.nIn);
            ref.w2 = RandomMatrix(rng, shape.nOut, shape.nHid);
            auto pMlp = NetOnPath(ref, GetParam(), mode);
            std::vector<std::vector<float>> samples;
            for (int s = 0; s < 8; ++s) samples.push_back(RandomInput(rng, shape.nIn));

            const std::vector<float> before = ref.Flat();
            for (int nEpoch = 0; nEpoch < 3; ++nEpoch)
                for (size_t s = 0; s < samples.size(); ++s) {
                    const std::vector<float> t = Target(shape.nOut, static_cast<int>(s));
                    const float fWant = ref.TrainStep(samples[s], t, 0.5f, 0.9f);
                    const float fGot = pMlp->TrainStep(samples[s].data(), t.data(), 0.5f, 0.9f);
                    ASSERT_TRUE(SameValue(fWant, fGot)) << strCase << " epoch " << nEpoch << " sample " << s;
                    if (mode == Nodes::Shown) {
                        ASSERT_TRUE(SameValues(ref.Flat(), AllWeights(*pMlp))) << strCase;
                    }
                }
            // What the last call left: weights, and the nodes' inputs and outputs.
            ASSERT_TRUE(SameValues(ref.Flat(), AllWeights(*pMlp))) << strCase;
            const CMlp& net = *pMlp;
            EXPECT_TRUE(SameValues(RefNet::PassedThrough(samples.back()),
                                   std::vector<float>(net.Node(1, 1).m_pInput.get(),
                                                      net.Node(1, 1).m_pInput.get() + shape.nIn)))
                << strCase;
            EXPECT_EQ(samples.back()[2], net.Node(0, 2).m_pInput[0]) << strCase;
            EXPECT_TRUE(SameValues(ref.h, Outputs(net, 1))) << strCase;
            EXPECT_TRUE(SameValues(ref.h, std::vector<float>(net.Node(2, 0).m_pInput.get(),
                                                             net.Node(2, 0).m_pInput.get() + shape.nHid)))
                << strCase;
            EXPECT_TRUE(SameValues(ref.o, Outputs(net, 2))) << strCase;
            int nChanged = 0;
            for (size_t i = 0; i < before.size(); ++i) nChanged += Bits(before[i]) != Bits(ref.Flat()[i]);
            EXPECT_GT(nChanged, static_cast<int>(before.size() / 2)) << "training should move most weights";
        }
}

// The test pass of a training run classifies files between epochs: the input
// layer must hold the file's values, not the last sample's.
TEST_P(EveryPath, ClassifyingAfterTrainingUsesTheNewPattern) {
    std::mt19937 rng(3);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 7, 16);
    ref.w2 = RandomMatrix(rng, 38, 7);
    auto pMlp = NetOnPath(ref, GetParam(), Nodes::Unshown);
    const std::vector<float> in = RandomInput(rng, 16), t = Target(38, 4);
    ref.TrainStep(in, t, 0.5f, 0.9f);
    pMlp->TrainStep(in.data(), t.data(), 0.5f, 0.9f);

    std::vector<int> pixels(640, 0);
    std::vector<float> pattern(16);
    for (int i = 0; i < 16; ++i) pattern[static_cast<size_t>(i)] = static_cast<float>(pixels[static_cast<size_t>(i)] = i % 3 == 0);
    int nCursor = 0;
    pMlp->ClassifyPattern(pixels.data(), 640, nCursor);
    ref.Forward(pattern, ref.h, ref.o);
    EXPECT_TRUE(SameValues(ref.o, Outputs(*pMlp, 2)));
    EXPECT_TRUE(SameValues(pattern, Outputs(*pMlp, 0)));
    EXPECT_TRUE(SameValues(ref.Flat(), AllWeights(*pMlp)));
}

// The logistic as Sigmoid forms it, from a sum and a threshold.
float PlainLogistic(float fSum, float fThreshold) {
    const float a = static_cast<float>(static_cast<double>(fSum) - static_cast<double>(fThreshold));
    return static_cast<float>(Sigmoid(1.0, a));
}

// Whether the double before the rounding to float lies within 2^12 units of a
// point halfway between two floats, where a path may not trust its own
// exponential.
bool NearHalfway(float fSum) {
    const double y = 1.0 / (1.0 + std::exp(-1.0 * static_cast<double>(fSum)));
    uint64_t u;
    std::memcpy(&u, &y, sizeof u);
    const int64_t nFromHalfway = static_cast<int64_t>(u & 0x1FFFFFFFu) - 0x10000000;
    return nFromHalfway >= -4096 && nFromHalfway <= 4096;
}

TEST_P(EveryPath, LogisticGivesThePlainBits) {
    const LaneKernels& kernels = *KernelsFor(GetParam());
    // Around the ends of where a quick exponential may be used, far outside,
    // and the numbers of no magnitude.
    std::vector<float> sums = {0.0f,  -0.0f, 1.0f,   -1.0f,  37.9f,  38.0f, 38.1f, 40.0f, -84.9f,  -85.0f,
                               -85.1f, -87.0f, -88.0f, -104.0f, -200.0f, 1e30f, -1e30f, kInf, -kInf, kNaN,
                               1e-40f, -1e-40f};
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> wide(-120.0f, 60.0f), narrow(-6.0f, 6.0f);
    for (int i = 0; i < 3000; ++i) sums.push_back(i % 2 ? wide(rng) : narrow(rng));
    // Results close to a halfway point, which call for the C library's exponential.
    int nNearHalfway = 0;
    for (int i = 0; i < 2000000 && nNearHalfway < 12; ++i) {
        const float f = wide(rng);
        if (NearHalfway(f)) {
            sums.push_back(f);
            ++nNearHalfway;
        }
    }
    ASSERT_GE(nNearHalfway, 3);
    // Thresholds other than 0 for a share, and a count that is no whole number of vectors.
    sums.push_back(0.5f);
    std::vector<float> thresholds(sums.size(), 0.0f);
    for (size_t i = 0; i < thresholds.size(); i += 7) thresholds[i] = 0.25f;
    const int n = static_cast<int>(sums.size());
    std::vector<float> out(sums.size() + 16, -1.0f);
    std::vector<double> outWide(sums.size() + 16, -1.0);
    kernels.logistic(sums.data(), thresholds.data(), n, out.data(), outWide.data());
    for (int i = 0; i < n; ++i) {
        const float fWant = PlainLogistic(sums[static_cast<size_t>(i)], thresholds[static_cast<size_t>(i)]);
        ASSERT_TRUE(SameValue(fWant, out[static_cast<size_t>(i)])) << "sum " << sums[static_cast<size_t>(i)];
        // The wide copy holds that float itself.
        const double wide = outWide[static_cast<size_t>(i)];
        ASSERT_TRUE(SameValue(fWant, static_cast<float>(wide)));
        ASSERT_TRUE(std::isnan(wide) || static_cast<double>(static_cast<float>(wide)) == wide) << wide;
    }
    // Nothing past the count is written.
    EXPECT_EQ(-1.0f, out[static_cast<size_t>(n)]);
    EXPECT_EQ(-1.0, outWide[static_cast<size_t>(n)]);
    // Without the wide copy, the same floats.
    std::vector<float> alone(sums.size(), -1.0f);
    kernels.logistic(sums.data(), thresholds.data(), n, alone.data(), nullptr);
    EXPECT_TRUE(SameValues(std::vector<float>(out.begin(), out.begin() + n), alone));
}

// The last update of a call also tells which rows now hold a -0 or a weight
// that is not finite, among the node lanes only: one such weight per row, in
// every lane in turn, and others in the padding lanes, which do not count.
TEST_P(EveryPath, LastUpdateMarksTheRowsThatMarkUnusualRowsWould) {
    const LaneKernels& kernels = *KernelsFor(GetParam());
    for (int nLanes : {5, 21, 140}) {
        const size_t stride = (static_cast<size_t>(nLanes) + kLaneAlign - 1) / kLaneAlign * kLaneAlign;
        const int nRows = nLanes + 3;
        std::vector<float> rows(static_cast<size_t>(nRows) * stride, 0.25f), prev(rows.size(), 0.125f);
        for (int r = 0; r < nLanes; ++r) {
            const size_t at = static_cast<size_t>(r) * stride + static_cast<size_t>(r);
            // inf stays inf, a change of -inf makes NaN, and -0 with no change and rd * 0 = -0 stays -0.
            const float kinds[] = {kInf, 1.0f, -0.0f};
            rows[at] = kinds[r % 3];
            prev[at] = r % 3 == 1 ? kInf : rows[at];
        }
        for (size_t pad = static_cast<size_t>(nLanes); pad < stride; ++pad)
            rows[static_cast<size_t>(nLanes) * stride + pad] = kNaN;
        std::vector<int> order;
        for (int r = nRows - 1; r >= 0; r -= 1) order.push_back(r);
        std::vector<double> x(order.size(), 0.0), rd(stride, -0.0);
        std::vector<uint8_t> flags(static_cast<size_t>(nRows), 7), want(flags.size(), 7);
        kernels.lastUpdateRows(rows.data(), prev.data(), stride, order.data(), nRows, x.data(), rd.data(), -0.5, nLanes,
                               flags.data());
        kernels.markUnusualRows(rows.data(), stride, order.data(), nRows, nLanes, want.data());
        EXPECT_EQ(want, flags) << nLanes << " lanes";
        int nMarked = 0;
        for (uint8_t f : flags) nMarked += f;
        EXPECT_EQ(nLanes, nMarked) << nLanes << " lanes";
    }
}

// The first update of a call takes rows without unusual weights the short
// way; every row must still give the full rule's bits, whatever the rates,
// inputs and momentum. Within a call the difference would not always show
// in the trained weights: a later update can turn an early -0 into +0 or an
// early infinity into NaN either way.
TEST_P(EveryPath, FirstUpdateGivesTheFullRuleOnEveryRow) {
    const LaneKernels& kernels = *KernelsFor(GetParam());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> weight(-0.6f, 0.6f);
    const float kSpecial[] = {-0.0f, 0.0f, kInf, -kInf, kNaN};
    const double kRowInputs[] = {1.0, 0.75, -0.0, 1.0, -1.5};
    for (int nLanes : {5, 21, 140})
        for (double momentum : {0.9, -0.5, 0.0, static_cast<double>(kInf), static_cast<double>(kNaN)}) {
            const size_t stride = (static_cast<size_t>(nLanes) + kLaneAlign - 1) / kLaneAlign * kLaneAlign;
            const int nRows = 12;
            std::vector<float> rows(static_cast<size_t>(nRows) * stride);
            for (float& w : rows) w = weight(rng);
            // Rows 1 to 5 hold one special weight each, at a lane of their own.
            for (int k = 0; k < 5; ++k)
                rows[static_cast<size_t>(k + 1) * stride + static_cast<size_t>((k * 7) % nLanes)] = kSpecial[k];
            // A +0 weight beside a rate times error term of -0 sums to +0.
            rows[static_cast<size_t>(7) * stride] = 0.0f;
            std::vector<double> rd(stride);
            for (size_t n = 0; n < stride; ++n) rd[n] = n % 4 == 0 ? -0.0 : 0.01 * static_cast<double>(weight(rng));
            std::vector<int> order;
            for (int r = nRows - 1; r >= 0; r -= 1)
                if (r != 9) order.push_back(r);
            std::vector<double> x, sumX;
            for (size_t i = 0; i < order.size(); ++i) {
                x.push_back(kRowInputs[i % 5]);
                sumX.push_back(i % 3 == 0 ? 1.0 : static_cast<double>(0.5f + 0.01f * static_cast<float>(i)));
            }
            std::vector<uint8_t> unusual(static_cast<size_t>(nRows));
            kernels.markUnusualRows(rows.data(), stride, nullptr, nRows, nLanes, unusual.data());

            std::vector<float> wantRows = rows, wantPrev(rows.size(), 0.0f), wantSums(stride, 0.125f);
            for (size_t i = 0; i < order.size(); ++i) {
                const size_t at = static_cast<size_t>(order[i]) * stride;
                for (size_t n = 0; n < static_cast<size_t>(nLanes); ++n) {
                    const float w = wantRows[at + n];
                    const float fChange = w - w;
                    wantPrev[at + n] = w;
                    wantRows[at + n] = static_cast<float>((rd[n] * x[i] + static_cast<double>(w)) +
                                                          momentum * static_cast<double>(fChange));
                    wantSums[n] = netmath::AddProduct(wantSums[n], wantRows[at + n], static_cast<float>(sumX[i]));
                }
            }
            std::vector<float> prev(rows.size(), 0.0f), sums(stride, 0.125f);
            kernels.firstUpdateRows(rows.data(), prev.data(), stride, order.data(), static_cast<int>(order.size()),
                                    x.data(), rd.data(), momentum, nLanes, sums.data(), sumX.data(), unusual.data());
            const std::string strCase = std::to_string(nLanes) + " lanes, momentum " + std::to_string(momentum);
            for (int r = 0; r < nRows; ++r) {
                const size_t at = static_cast<size_t>(r) * stride;
                const auto lanes = [&](const std::vector<float>& v) {
                    return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(at),
                                              v.begin() + static_cast<std::ptrdiff_t>(at) + nLanes);
                };
                ASSERT_TRUE(SameValues(lanes(wantRows), lanes(rows))) << strCase << ", row " << r;
                if (r != 9) {
                    ASSERT_TRUE(SameValues(lanes(wantPrev), lanes(prev))) << strCase << ", row " << r;
                }
            }
            sums.resize(static_cast<size_t>(nLanes));
            wantSums.resize(static_cast<size_t>(nLanes));
            EXPECT_TRUE(SameValues(wantSums, sums)) << strCase;
        }
}

TEST_P(EveryPath, ForwardPassMatchesTheReference) {
    std::mt19937 rng(5);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 45, 640);
    ref.w2 = RandomMatrix(rng, 38, 45);
    auto pMlp = NetOnPath(ref, GetParam(), Nodes::Unshown);
    for (int s = 0; s < 6; ++s) {
        std::vector<int> pixels(640);
        std::vector<float> in(640);
        std::bernoulli_distribution ink(0.3);
        for (size_t i = 0; i < pixels.size(); ++i) in[i] = static_cast<float>(pixels[i] = ink(rng));
        int nCursor = 0;
        pMlp->ClassifyPattern(pixels.data(), 640, nCursor);
        ref.Forward(in, ref.h, ref.o);
        ASSERT_TRUE(SameValues(ref.h, Outputs(*pMlp, 1))) << "sample " << s;
        ASSERT_TRUE(SameValues(ref.o, Outputs(*pMlp, 2))) << "sample " << s;
    }
}

// Every bit a node holds: fan-in, kind, threshold, weights, inputs and output.
std::vector<float> NodeState(const CCvor& node) {
    std::vector<float> state{static_cast<float>(node.m_nInputs), node.m_fThreshold, node.m_fOutput,
                             static_cast<float>(node.IsLogistic())};
    state.insert(state.end(), node.m_pWeight.get(), node.m_pWeight.get() + node.m_nInputs);
    state.insert(state.end(), node.m_pInput.get(), node.m_pInput.get() + node.m_nInputs);
    return state;
}

std::vector<std::vector<float>> NetState(const CMlp& net) {
    std::vector<std::vector<float>> state;
    for (int l = 0; l < net.LayerCount(); ++l)
        for (int j = 0; j < net.LayerSize(l); ++j) state.push_back(NodeState(net.Node(l, j)));
    return state;
}

::testing::AssertionResult SameStates(const std::vector<std::vector<float>>& want,
                                      const std::vector<std::vector<float>>& got) {
    if (want.size() != got.size()) return ::testing::AssertionFailure() << "node counts differ";
    for (size_t n = 0; n < want.size(); ++n)
        if (auto same = SameValues(want[n], got[n]); !same) return same << " in node " << n;
    return ::testing::AssertionSuccess();
}

// Nodes are brought up to date when they are asked for, not after every call:
// one network read after every call (so written back every time) and one read
// only at the end must hold the same bits in every node, and those of the
// reference, through training steps, classifications between them and a step
// that follows a classification.
TEST_P(EveryPath, NodesReadLateHoldWhatNodesReadAfterEveryCallHold) {
    std::mt19937 rng(11);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 9, 30);
    ref.w2 = RandomMatrix(rng, 38, 9);
    auto pEager = NetOnPath(ref, GetParam(), Nodes::Unshown);
    auto pLazy = NetOnPath(ref, GetParam(), Nodes::Unshown);
    const std::vector<float> before = ref.Flat();
    std::vector<int> pixels(30);
    for (int s = 0; s < 6; ++s) {
        const std::vector<float> in = RandomInput(rng, 30), t = Target(38, s);
        ref.TrainStep(in, t, 0.5f, 0.9f);
        for (CMlp* pMlp : {pEager.get(), pLazy.get()}) pMlp->TrainStep(in.data(), t.data(), 0.5f, 0.9f);
        const std::vector<std::vector<float>> eager = NetState(*pEager);
        // The hidden node's row as a node shows it, against the reference.
        ASSERT_TRUE(SameValues(ref.w1[3], std::vector<float>(eager[30 + 3].begin() + 4, eager[30 + 3].begin() + 34)));
        ASSERT_TRUE(SameValue(ref.h[3], eager[30 + 3][2]));
        if (s % 2 == 1) {
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (static_cast<int>(i) + s) % 4 == 0;
            for (CMlp* pMlp : {pEager.get(), pLazy.get()}) {
                int nCursor = 0;
                pMlp->ClassifyPattern(pixels.data(), 30, nCursor);
            }
            EXPECT_EQ(pEager->Winner(), pLazy->Winner());
            EXPECT_TRUE(SameValue(pEager->WinnerOutput(), pLazy->WinnerOutput()));
            NetState(*pEager);
        }
    }
    EXPECT_TRUE(SameValues(ref.Flat(), pLazy->Weights()));
    EXPECT_TRUE(SameStates(NetState(*pEager), NetState(*pLazy)));
    const std::vector<std::vector<float>> lazy = NetState(*pLazy);
    EXPECT_TRUE(SameValues(ref.w1[3], std::vector<float>(lazy[30 + 3].begin() + 4, lazy[30 + 3].begin() + 34)));
    EXPECT_FALSE(SameValues(before, ref.Flat())) << "training should move the weights";
}

// The weights from before a run, taken without handing out a node and put
// back after it, are where the next steps start: they train as a network
// that never ran.
TEST_P(EveryPath, WeightsPutBackAreWhereTheNextStepsStart) {
    std::mt19937 rng(13);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 8, 20);
    ref.w2 = RandomMatrix(rng, 5, 8);
    auto pRun = NetOnPath(ref, GetParam(), Nodes::Unshown);
    auto pFresh = NetOnPath(ref, GetParam(), Nodes::Unshown);
    std::vector<std::vector<float>> samples;
    for (int s = 0; s < 4; ++s) samples.push_back(RandomInput(rng, 20));
    auto train = [&](CMlp& net, float fRate) {
        for (size_t s = 0; s < samples.size(); ++s) {
            const std::vector<float> t = Target(5, static_cast<int>(s));
            net.TrainStep(samples[s].data(), t.data(), fRate, 0.9f);
        }
    };

    const std::vector<float> before = pRun->Weights();
    EXPECT_TRUE(SameValues(ref.Flat(), before));
    train(*pRun, 0.7f);
    EXPECT_FALSE(SameValues(before, pRun->Weights())) << "the run should move the weights";
    EXPECT_FALSE(pRun->SetWeights(std::vector<float>(before.begin(), before.end() - 1)));
    ASSERT_TRUE(pRun->SetWeights(before));
    EXPECT_TRUE(SameValues(before, AllWeights(*pRun)));
    train(*pRun, 0.5f);
    train(*pFresh, 0.5f);
    EXPECT_TRUE(SameStates(NetState(*pFresh), NetState(*pRun)));
}

TEST_P(EveryPath, WeightChangedThroughANodeIsUsedNext) {
    std::mt19937 rng(17);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 6, 12);
    ref.w2 = RandomMatrix(rng, 3, 6);
    auto pMlp = NetOnPath(ref, GetParam(), Nodes::Unshown);
    const std::vector<float> in = RandomInput(rng, 12), t = Target(3, 1);
    ref.TrainStep(in, t, 0.5f, 0.9f);
    pMlp->TrainStep(in.data(), t.data(), 0.5f, 0.9f);

    size_t k = 0;
    while (in[k] == 0.0f) ++k;
    pMlp->Node(1, 2).m_pWeight[k] = ref.w1[2][k] = 2.5f;
    pMlp->Node(2, 0).m_pWeight[4] = ref.w2[0][4] = -1.75f;
    EXPECT_TRUE(SameValue(ref.TrainStep(in, t, 0.5f, 0.9f), pMlp->TrainStep(in.data(), t.data(), 0.5f, 0.9f)));
    EXPECT_TRUE(SameValues(ref.Flat(), AllWeights(*pMlp)));
}

INSTANTIATE_TEST_SUITE_P(Available, EveryPath, ::testing::ValuesIn(AvailableKernelPaths()),
                         [](const auto& info) { return PathName(info.param); });

// Starting points at which skipping the inputs of 0, or adding instead of
// multiplying by 1, would change a bit if done carelessly.
struct UnusualCase {
    const char* name;
    float rate, momentum;
    void (*prepare)(RefNet& ref, std::vector<float>& in);
};

void PrintTo(const UnusualCase& c, std::ostream* os) { *os << c.name; }

// Inputs 0, 2, 4, ... are 0, the others 1 or 0.75.
std::vector<float> HalfZeroInput(int n) {
    std::vector<float> in(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) in[static_cast<size_t>(i)] = i % 2 == 0 ? 0.0f : i % 3 == 0 ? 0.75f : 1.0f;
    return in;
}

const UnusualCase kUnusual[] = {
    // The update turns -0 into +0 unless every zero term is -0 as well.
    {"NegativeZeroWeightsOnZeroInputs", 0.5f, 0.9f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w1) row[0] = row[4] = -0.0f;
         ref.w2[1][2] = -0.0f;
     }},
    {"NegativeZeroWeightsWithNegativeMomentum", 0.5f, -0.5f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w1) row[0] = row[2] = -0.0f;
     }},
    {"NegativeZeroWeightsAndNegativeRate", -0.5f, -0.25f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w1) row[6] = -0.0f;
     }},
    {"NegativeZeroInput", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>& in) {
         in[2] = -0.0f;
         ref.w1[1][2] = -0.0f;
     }},
    // Infinity times an input of 0 is NaN, which reaches the sum and the update.
    {"InfiniteWeightOnZeroInput", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>&) { ref.w1[1][4] = kInf; }},
    {"NaNWeightOnZeroInput", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>&) { ref.w1[0][8] = kNaN; }},
    // A row listed for its input of 1 that the first update of a call must
    // take through the full rule: inf - inf makes the change NaN.
    {"InfiniteWeightOnInputOfOne", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>&) { ref.w1[1][1] = kInf; }},
    {"InfiniteInput", 0.5f, 0.9f, [](RefNet&, std::vector<float>& in) { in[3] = -kInf; }},
    {"NaNMomentum", 0.5f, kNaN, [](RefNet&, std::vector<float>&) {}},
    // Infinity times the first update's zero change is NaN.
    {"InfiniteMomentum", 0.5f, kInf, [](RefNet&, std::vector<float>&) {}},
    // A rate of 0 makes rate times error term -0 for every negative error
    // term: on weights of +0 the first update forms -0 + +0, and only a sum
    // of -0 would tell whether momentum times 0 was added after it.
    {"ZeroRateOnZeroWeights", 0.0f, 0.9f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w1) row[1] = row[3] = row[5] = 0.0f;
     }},
    {"NegativeZeroRateOnZeroWeightsWithNegativeMomentum", -0.0f, -0.5f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w1) row[1] = row[3] = row[5] = 0.0f;
     }},
    // An output weight that is not finite from the start.
    {"InfiniteOutputWeight", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>&) { ref.w2[1][2] = kInf; }},
    {"NaNOutputWeight", 0.5f, 0.9f, [](RefNet& ref, std::vector<float>&) { ref.w2[2][4] = kNaN; }},
    {"InfiniteRate", kInf, 0.9f, [](RefNet&, std::vector<float>&) {}},
    // Weights overflow in the first update, and from then on sums, error
    // terms and the rows of inputs of 0 go non-finite.
    // Past the first sixteen inputs, where the rows are chosen sixteen at a time.
    {"UnusualRowsAmongManyInputs", 0.5f, 0.9f,
     [](RefNet& ref, std::vector<float>& in) {
         for (auto& row : ref.w1) row[18] = row[32] = -0.0f;
         in[27] = -0.0f;
         in[37] = 0.0f;
     }},
    {"WeightsOverflow", 3e38f, 0.9f,
     [](RefNet& ref, std::vector<float>&) {
         for (auto& row : ref.w2)
             for (float& w : row) w *= 3e38f;
     }},
};

class UnusualNumbers : public ::testing::TestWithParam<std::tuple<KernelPath, UnusualCase>> {};

TEST_P(UnusualNumbers, GiveTheReferenceBits) {
    const auto& [path, c] = GetParam();
    std::mt19937 rng(23);
    RefNet ref;
    ref.w1 = RandomMatrix(rng, 5, 40);
    ref.w2 = RandomMatrix(rng, 3, 5);
    std::vector<float> in = HalfZeroInput(40);
    c.prepare(ref, in);
    for (Nodes mode : {Nodes::Unshown, Nodes::Shown}) {
        RefNet want = ref;
        auto pMlp = NetOnPath(want, path, mode);
        for (int nCall = 0; nCall < 3; ++nCall) {
            const std::vector<float> t = Target(3, nCall);
            const float fWant = want.TrainStep(in, t, c.rate, c.momentum);
            const float fGot = pMlp->TrainStep(in.data(), t.data(), c.rate, c.momentum);
            ASSERT_TRUE(SameValue(fWant, fGot)) << ModeName(mode) << " call " << nCall;
            ASSERT_TRUE(SameValues(want.o, Outputs(*pMlp, 2))) << ModeName(mode) << " call " << nCall;
            if (mode == Nodes::Shown) {
                ASSERT_TRUE(SameValues(want.Flat(), AllWeights(*pMlp))) << ModeName(mode) << " call " << nCall;
            }
        }
        ASSERT_TRUE(SameValues(want.Flat(), AllWeights(*pMlp))) << ModeName(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusualNumbers,
                         ::testing::Combine(::testing::ValuesIn(AvailableKernelPaths()), ::testing::ValuesIn(kUnusual)),
                         [](const auto& info) {
                             return PathName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace

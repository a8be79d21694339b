#include "PackedNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Cvor.h"
#include "NetArithmetic.h"

// Why the shortcuts below change no bit of the result:
// - An input of 0 adds w * 0 = +-0 to a sum when w is finite, which leaves
//   every sum but a zero one as it is; a zero sum only loses its sign, and a
//   logistic node maps both zeros to 0.5. So the rows of inputs that are 0
//   are skipped.
// - The update of such a weight is (rd * 0 + w) + momentum * (w - p), and
//   within one call p = w for it, so it stays w, unless w is -0: then the
//   signs of the zero terms decide. Rows holding a -0 or a non-finite weight
//   are therefore always computed in full, and so is every row from the round
//   on in which a rate times error term, or the momentum, is not finite.
// - The lane kernels keep each node's sum in input order and round it to
//   float after every term (LaneKernels.h).

namespace {

size_t LaneStride(int nLanes) {
    return (static_cast<size_t>(nLanes) + kLaneAlign - 1) / kLaneAlign * kLaneAlign;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What CCvor::OutputFor computes, from a node's kind and threshold kept aside.
float NodeOutput(float fSum, float fThreshold, bool bLogistic) {
    const float a = netmath::NetInput(fSum, fThreshold);
    return bLogistic ? static_cast<float>(Sigmoid(1.0, a)) : a;
}

}  // namespace

void PackedNet::AlignedDelete::operator()(void* p) const {
    ::operator delete[](p, std::align_val_t{64});
}

template <typename T>
PackedNet::Aligned<T> PackedNet::Alloc(size_t n) {
    const size_t nBytes = std::max<size_t>(n, 1) * sizeof(T);
    void* p = ::operator new[](nBytes, std::align_val_t{64}, std::nothrow);
    if (p) std::memset(p, 0, nBytes);
    return Aligned<T>(static_cast<T*>(p));
}

PackedNet::PackedNet(int nInputs, int nHidden, int nOutputs)
    : m_nIn(nInputs), m_nHid(nHidden), m_nOut(nOutputs), m_nHidStride(LaneStride(nHidden)),
      m_nOutStride(LaneStride(nOutputs)) {
    const size_t nIn = static_cast<size_t>(nInputs), nNodes = static_cast<size_t>(nHidden + nOutputs);
    m_pWeightOf = Alloc<float*>(nNodes);
    m_pInputOf = Alloc<float*>(nNodes);
    m_pInWeight = Alloc<float>(nIn);
    m_pInThreshold = Alloc<float>(nIn);
    m_pInLogistic = Alloc<uint8_t>(nIn);
    m_pThreshold = Alloc<float>(nNodes);
    m_pLogistic = Alloc<uint8_t>(nNodes);
    m_pXShown = Alloc<float>(nIn);
    m_pLastInput = Alloc<float>(nIn);
    m_pW1 = Alloc<float>(nIn * m_nHidStride);
    m_pP1 = Alloc<float>(nIn * m_nHidStride);
    m_pUnusual = Alloc<uint8_t>(nIn);
    m_pChanged = Alloc<uint8_t>(nIn);
    m_pChangedRows = Alloc<int>(nIn);
    // Whole tiles, for the transposes.
    m_pW2 = Alloc<float>(m_nHidStride * m_nOutStride);
    m_pP2 = Alloc<float>(m_nHidStride * m_nOutStride);
    m_pW2ByNode = Alloc<float>(m_nOutStride * m_nHidStride);
    m_pUnusual2 = Alloc<uint8_t>(static_cast<size_t>(nHidden));
    m_pX = Alloc<float>(nIn);
    m_pOrder = Alloc<int>(nIn);
    m_pXRow = Alloc<double>(nIn);
    m_pListed = Alloc<uint8_t>(nIn);
    m_pSum1 = Alloc<float>(m_nHidStride);
    m_pH = Alloc<float>(m_nHidStride);
    m_pBack = Alloc<float>(m_nHidStride);
    m_pHWide = Alloc<double>(m_nHidStride);
    m_pHWideBefore = Alloc<double>(m_nHidStride);
    m_pRateDelta1 = Alloc<double>(m_nHidStride);
    m_pSum2 = Alloc<float>(m_nOutStride);
    m_pO = Alloc<float>(m_nOutStride);
    m_pTarget = Alloc<float>(m_nOutStride);
    m_pDelta2Wide = Alloc<double>(m_nOutStride);
    m_pRateDelta2 = Alloc<double>(m_nOutStride);
}

bool PackedNet::Allocated() const {
    return m_pWeightOf && m_pInputOf && m_pInWeight && m_pInThreshold && m_pInLogistic && m_pThreshold &&
           m_pLogistic && m_pXShown && m_pLastInput && m_pW1 && m_pP1 && m_pUnusual && m_pChanged &&
           m_pChangedRows && m_pW2 && m_pP2 && m_pUnusual2 && m_pW2ByNode && m_pX && m_pOrder && m_pXRow &&
           m_pListed && m_pSum1 && m_pH && m_pBack && m_pHWide && m_pHWideBefore && m_pRateDelta1 && m_pSum2 &&
           m_pO && m_pTarget && m_pDelta2Wide && m_pRateDelta2;
}

std::unique_ptr<PackedNet> PackedNet::Create(int nInputs, int nHidden, int nOutputs) {
    if (nInputs < 1 || nHidden < 1 || nOutputs < 1) return nullptr;
    std::unique_ptr<PackedNet> pNet;
    try {
        pNet.reset(new PackedNet(nInputs, nHidden, nOutputs));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!pNet->Allocated()) return nullptr;
    return pNet;
}

bool PackedNet::WiredAsCopied(CCvor* const pLayer[3]) const {
    if (!m_bCopied) return false;
    for (int l = 0; l < 3; ++l)
        if (pLayer[l] != m_pNodes[l]) return false;
    for (int i = 0; i < m_nIn; ++i) {
        const CCvor& node = pLayer[0][i];
        if (node.m_nInputs != 1 || !node.m_pInput || !node.m_pWeight) return false;
    }
    for (int j = 0; j < m_nHid + m_nOut; ++j) {
        const CCvor& node = j < m_nHid ? pLayer[1][j] : pLayer[2][j - m_nHid];
        if (node.m_pWeight.get() != m_pWeightOf[j] || node.m_pInput.get() != m_pInputOf[j]) return false;
        if (node.m_nInputs != (j < m_nHid ? m_nIn : m_nHid)) return false;
        if (j < m_nHid && !node.IsLogistic()) return false;
    }
    return true;
}

void PackedNet::Copy(CCvor* const pLayer[3], const LaneKernels& kernels) {
    for (int l = 0; l < 3; ++l) m_pNodes[l] = pLayer[l];
    for (int j = 0; j < m_nHid; ++j) {
        const float* pW = pLayer[1][j].m_pWeight.get();
        for (int i = 0; i < m_nIn; ++i) m_pW1[static_cast<size_t>(i) * m_nHidStride + static_cast<size_t>(j)] = pW[i];
    }
    for (int c = 0; c < m_nOut; ++c) {
        const float* pW = pLayer[2][c].m_pWeight.get();
        for (int m = 0; m < m_nHid; ++m) m_pW2[static_cast<size_t>(m) * m_nOutStride + static_cast<size_t>(c)] = pW[m];
    }
    kernels.transpose(m_pW2.get(), m_nOutStride, m_nHid, m_nOut, m_pW2ByNode.get(), m_nHidStride);
    // Weights only change here or in TrainStep, which marks the rows it changed.
    kernels.markUnusualRows(m_pW1.get(), m_nHidStride, nullptr, m_nIn, m_nHid, m_pUnusual.get());
    kernels.markUnusualRows(m_pW2.get(), m_nOutStride, nullptr, m_nHid, m_nOut, m_pUnusual2.get());
    m_bStandardInputs = true;
    for (int i = 0; i < m_nIn; ++i) {
        m_pChanged[i] = 0;
        const CCvor& node = pLayer[0][i];
        m_pInWeight[i] = node.m_pWeight[0];
        m_pInThreshold[i] = node.m_fThreshold;
        m_pInLogistic[i] = node.IsLogistic();
        m_bStandardInputs = m_bStandardInputs && m_pInWeight[i] == 1.0f && SameBits(m_pInThreshold[i], 0.0f) &&
                            !m_pInLogistic[i];
    }
    for (int j = 0; j < m_nHid + m_nOut; ++j) {
        const CCvor& node = j < m_nHid ? pLayer[1][j] : pLayer[2][j - m_nHid];
        m_pWeightOf[j] = node.m_pWeight.get();
        m_pInputOf[j] = node.m_pInput.get();
        m_pThreshold[j] = node.m_fThreshold;
        m_pLogistic[j] = node.IsLogistic();
    }
    m_bLogisticOutputs = std::all_of(m_pLogistic.get() + m_nHid, m_pLogistic.get() + m_nHid + m_nOut,
                                     [](uint8_t bLogistic) { return bLogistic != 0; });
    m_bInputsShown = false;
    m_bOutputWeightsChanged = false;
    m_bCopied = true;
}

bool PackedNet::Ready(CCvor* const pLayer[3], bool bStale, bool bShared, const LaneKernels& kernels) {
    // Unshared nodes cannot have changed since the copy was taken from them.
    if (!bStale && (!bShared || WiredAsCopied(pLayer))) {
        m_bShared = bShared;
        return true;
    }
    m_bCopied = false;
    for (int l = 0; l < 3; ++l)
        if (!pLayer[l]) return false;
    for (int i = 0; i < m_nIn; ++i) {
        const CCvor& node = pLayer[0][i];
        if (node.m_nInputs != 1 || !node.m_pInput || !node.m_pWeight) return false;
    }
    for (int j = 0; j < m_nHid + m_nOut; ++j) {
        const CCvor& node = j < m_nHid ? pLayer[1][j] : pLayer[2][j - m_nHid];
        if (node.m_nInputs != (j < m_nHid ? m_nIn : m_nHid) || !node.m_pInput || !node.m_pWeight) return false;
        if (j < m_nHid && !node.IsLogistic()) return false;
    }
    Copy(pLayer, kernels);
    m_bShared = bShared;
    return true;
}

// The input layer as Propagate computes it, from pInput when it is given
// (TrainStep) and else from the input nodes' own inputs.
void PackedNet::ActivateInputs(const float* pInput) {
    float* x = m_pX.get();
    if (pInput && m_bStandardInputs) {
        // A weight of 1 and a threshold of +0 pass the value through but for the sign of a zero.
        float* __restrict pOut = x;
        const float* __restrict pIn = pInput;
        const int nIn = m_nIn;
        for (int i = 0; i < nIn; ++i) pOut[i] = static_cast<float>(0.0 + static_cast<double>(pIn[i]));
    } else {
        for (int i = 0; i < m_nIn; ++i) {
            const float fIn = pInput ? pInput[i] : m_pNodes[0][i].m_pInput[0];
            x[i] = NodeOutput(netmath::AddProduct(0.0f, m_pInWeight[i], fIn), m_pInThreshold[i], m_pInLogistic[i]);
        }
    }
    if (pInput) {
        std::copy_n(pInput, m_nIn, m_pLastInput.get());
        m_bInputsBehind = true;
    }
}

// The rows of the inputs that are not 0 and of those whose weights an input
// of 0 would not leave alone.
void PackedNet::ChooseRows(const LaneKernels& kernels) {
    m_nRows = kernels.chooseRows(m_pX.get(), m_pUnusual.get(), m_nIn, m_pOrder.get(), m_pXRow.get(), m_pListed.get());
}

// Rows not listed yet have not changed in this call, so their previous
// weights are the weights themselves.
void PackedNet::ChooseAllRows() {
    for (int i = 0; i < m_nIn; ++i) {
        if (!m_pListed[i]) {
            const size_t offset = static_cast<size_t>(i) * m_nHidStride;
            std::copy_n(m_pW1.get() + offset, m_nHidStride, m_pP1.get() + offset);
            m_pListed[i] = 1;
        }
        m_pOrder[i] = i;
        m_pXRow[i] = m_pX[i];
    }
    m_nRows = m_nIn;
}

// Every hidden node is logistic (Ready checks it).
void PackedNet::ForwardHidden(const LaneKernels& kernels) {
    kernels.logistic(m_pSum1.get(), m_pThreshold.get(), m_nHid, m_pH.get(), m_pHWide.get());
}

// When every output node is logistic they go through the same kernel.
void PackedNet::ForwardOutputs(const LaneKernels& kernels) {
    if (m_bLogisticOutputs) {
        kernels.logistic(m_pSum2.get(), m_pThreshold.get() + m_nHid, m_nOut, m_pO.get(), nullptr);
        return;
    }
    for (int c = 0; c < m_nOut; ++c)
        m_pO[c] = NodeOutput(m_pSum2[c], m_pThreshold[m_nHid + c], m_pLogistic[m_nHid + c]);
}

// The output nodes' outputs are always shown at once: the winner rule reads them.
void PackedNet::ShowOutputs() {
    CCvor* pOutputs = m_pNodes[2];
    for (int c = 0; c < m_nOut; ++c) pOutputs[c].m_fOutput = m_pO[c];
}

// Rate times error term of every hidden node; false when one is not finite.
bool PackedNet::HiddenRateDeltas(double rate) {
    const float* __restrict pH = m_pH.get();
    const float* __restrict pBack = m_pBack.get();
    double* __restrict pRateDelta = m_pRateDelta1.get();
    const int nHid = m_nHid;
    // The product of a finite rate and a finite float error term is finite
    // in double, so only the floats are checked: by their exponent bits, which
    // the compiler can test in vectors and without a chain of additions.
    uint32_t nNotFinite = 0;
    for (int j = 0; j < nHid; ++j) {
        const float fDelta = netmath::HiddenDelta(pH[j], pBack[j]);
        uint32_t u;
        std::memcpy(&u, &fDelta, sizeof u);
        nNotFinite |= static_cast<uint32_t>((u & 0x7f800000u) == 0x7f800000u);
        pRateDelta[j] = rate * static_cast<double>(fDelta);
    }
    // x - x is 0 for every finite x and NaN otherwise.
    return nNotFinite == 0 && rate - rate == 0.0;
}

void PackedNet::Finish() { m_bBehind = true; }

void PackedNet::Sync() {
    if (!m_bBehind) return;
    m_bBehind = false;
    // A node re-wired through a reference kept from before would have its new
    // arrays overwritten, or freed ones written; its own state stands instead.
    if (m_bShared && !WiredAsCopied(m_pNodes)) {
        m_bCopied = false;
        m_bInputsBehind = false;
        return;
    }
    WriteBackWeights();
    WriteBackNodes();
}

void PackedNet::SyncInputs() {
    if (!m_bInputsBehind) return;
    CCvor* pInputs = m_pNodes[0];
    for (int i = 0; i < m_nIn; ++i)
        if (pInputs[i].m_nInputs >= 1 && pInputs[i].m_pInput) pInputs[i].m_pInput[0] = m_pLastInput[i];
    m_bInputsBehind = false;
}

void PackedNet::WriteBackWeights() {
    int nChanged = 0;
    for (int i = 0; i < m_nIn; ++i)
        if (m_pChanged[i]) m_pChangedRows[nChanged++] = i;
    for (int j = 0; j < m_nHid; ++j) {
        float* pRow = m_pWeightOf[j];
        const float* pSrc = m_pW1.get() + j;
        for (int r = 0; r < nChanged; ++r) {
            const int i = m_pChangedRows[r];
            pRow[i] = pSrc[static_cast<size_t>(i) * m_nHidStride];
        }
    }
    std::fill_n(m_pChanged.get(), m_nIn, uint8_t{0});
    if (!m_bOutputWeightsChanged) return;
    for (int c = 0; c < m_nOut; ++c)
        std::copy_n(m_pW2ByNode.get() + static_cast<size_t>(c) * m_nHidStride, m_nHid, m_pWeightOf[m_nHid + c]);
    m_bOutputWeightsChanged = false;
}

// Leaves in the nodes what Propagate would: their outputs, and as every
// node's inputs the outputs of the layer below. The hidden nodes all hold
// the same inputs, so only those that changed since they were last written are.
void PackedNet::WriteBackNodes() {
    CCvor* pInputs = m_pNodes[0];
    for (int i = 0; i < m_nIn; ++i) {
        if (m_bInputsBehind) pInputs[i].m_pInput[0] = m_pLastInput[i];
        pInputs[i].m_fOutput = m_pX[i];
    }
    m_bInputsBehind = false;
    for (int j = 0; j < m_nHid; ++j) m_pNodes[1][j].m_fOutput = m_pH[j];
    const float* x = m_pX.get();
    float* pShown = m_pXShown.get();
    if (!m_bInputsShown) {
        for (int j = 0; j < m_nHid; ++j) std::copy_n(x, m_nIn, m_pInputOf[j]);
        std::copy_n(x, m_nIn, pShown);
        m_bInputsShown = true;
    } else {
        for (int i = 0; i < m_nIn; ++i) {
            if (SameBits(pShown[i], x[i])) continue;
            for (int j = 0; j < m_nHid; ++j) m_pInputOf[j][i] = x[i];
            pShown[i] = x[i];
        }
    }
    for (int c = 0; c < m_nOut; ++c) std::copy_n(m_pH.get(), m_nHid, m_pInputOf[m_nHid + c]);
}

void PackedNet::Propagate(const LaneKernels& kernels) {
    // The pass reads the input nodes' inputs, which a training step may have left behind.
    SyncInputs();
    ActivateInputs(nullptr);
    ChooseRows(kernels);
    std::fill_n(m_pSum1.get(), m_nHidStride, 0.0f);
    kernels.sumRows(m_pSum1.get(), m_pW1.get(), m_nHidStride, m_pOrder.get(), m_nRows, m_pXRow.get(), m_nHid);
    ForwardHidden(kernels);
    std::fill_n(m_pSum2.get(), m_nOutStride, 0.0f);
    kernels.sumRowsWide(m_pSum2.get(), m_pW2.get(), m_nOutStride, nullptr, m_nHid, m_pHWide.get(), m_nOut);
    ForwardOutputs(kernels);
    ShowOutputs();
    Finish();
}

void PackedNet::TrainStep(const LaneKernels& kernels, const float* pInput, const float* pTarget, float fRate,
                          float fMomentum, float& fError) {
    // The input layer's weights never change, so its outputs hold for all four rounds.
    ActivateInputs(pInput);
    ChooseRows(kernels);
    std::copy_n(pTarget, m_nOut, m_pTarget.get());

    const double rate = fRate, momentum = fMomentum;
    const bool bMomentumFinite = std::isfinite(momentum);
    for (int nRound = 0; nRound < 4; ++nRound) {
        // The hidden weights' update of the round before is fused with this
        // pass; in the first update of a call the previous weights are the weights.
        std::fill_n(m_pSum1.get(), m_nHidStride, 0.0f);
        if (nRound == 0)
            kernels.sumRows(m_pSum1.get(), m_pW1.get(), m_nHidStride, m_pOrder.get(), m_nRows, m_pXRow.get(),
                            m_nHid);
        else if (nRound == 1)
            kernels.firstUpdateRows(m_pW1.get(), m_pP1.get(), m_nHidStride, m_pOrder.get(), m_nRows, m_pXRow.get(),
                                    m_pRateDelta1.get(), momentum, m_nHid, m_pSum1.get(), m_pXRow.get(),
                                    m_pUnusual.get());
        else
            kernels.updateRows(m_pW1.get(), m_pP1.get(), m_pP1.get(), m_nHidStride, m_pOrder.get(), m_nRows,
                               m_pXRow.get(), m_pRateDelta1.get(), momentum, m_nHid, m_pSum1.get(), m_pXRow.get());
        // The output weights' update of the round before needs that round's hidden outputs.
        if (nRound > 0) std::swap(m_pHWide, m_pHWideBefore);
        ForwardHidden(kernels);
        // And it is fused with this round's sums of the output nodes, whose
        // dependent additions leave room for it.
        std::fill_n(m_pSum2.get(), m_nOutStride, 0.0f);
        if (nRound == 0) {
            kernels.sumRowsWide(m_pSum2.get(), m_pW2.get(), m_nOutStride, nullptr, m_nHid, m_pHWide.get(), m_nOut);
        } else if (nRound == 1) {
            kernels.firstUpdateRows(m_pW2.get(), m_pP2.get(), m_nOutStride, nullptr, m_nHid, m_pHWideBefore.get(),
                                    m_pRateDelta2.get(), momentum, m_nOut, m_pSum2.get(), m_pHWide.get(),
                                    m_pUnusual2.get());
        } else {
            kernels.updateRows(m_pW2.get(), m_pP2.get(), m_pP2.get(), m_nOutStride, nullptr, m_nHid,
                               m_pHWideBefore.get(), m_pRateDelta2.get(), momentum, m_nOut, m_pSum2.get(),
                               m_pHWide.get());
        }
        if (nRound > 0) kernels.transpose(m_pW2.get(), m_nOutStride, m_nHid, m_nOut, m_pW2ByNode.get(), m_nHidStride);
        ForwardOutputs(kernels);

        for (int c = 0; c < m_nOut; ++c) {
            const float fDelta = netmath::OutputDelta(m_pO[c], m_pTarget[c]);
            m_pDelta2Wide[c] = fDelta;
            m_pRateDelta2[c] = rate * static_cast<double>(fDelta);
        }
        // Hidden error terms use the output weights before this round's update.
        std::fill_n(m_pBack.get(), m_nHidStride, 0.0f);
        kernels.sumRowsWide(m_pBack.get(), m_pW2ByNode.get(), m_nHidStride, nullptr, m_nOut, m_pDelta2Wide.get(),
                            m_nHid);
        const bool bFinite = HiddenRateDeltas(rate) && bMomentumFinite;
        if (!bFinite && m_nRows < m_nIn) ChooseAllRows();
    }
    // Only the last round's error is returned.
    float fLastError = 0.0f;
    for (int c = 0; c < m_nOut; ++c) fLastError = netmath::AddSquaredError(fLastError, m_pO[c], m_pTarget[c]);
    fError = netmath::HalfError(fLastError);
    ShowOutputs();
    // Momentum acts only within a call, so the weights before the last
    // updates are never read again: they are not kept.
    // Marking the rows as it goes lets the next call's first update take the
    // rows of ordinary weights the short way, as the hidden rows do.
    kernels.lastUpdateRows(m_pW2.get(), m_pP2.get(), m_nOutStride, nullptr, m_nHid, m_pHWide.get(),
                           m_pRateDelta2.get(), momentum, m_nOut, m_pUnusual2.get());
    kernels.transpose(m_pW2.get(), m_nOutStride, m_nHid, m_nOut, m_pW2ByNode.get(), m_nHidStride);
    kernels.lastUpdateRows(m_pW1.get(), m_pP1.get(), m_nHidStride, m_pOrder.get(), m_nRows, m_pXRow.get(),
                           m_pRateDelta1.get(), momentum, m_nHid, m_pUnusual.get());
    for (int r = 0; r < m_nRows; ++r) m_pChanged[m_pOrder[r]] = 1;
    m_bOutputWeightsChanged = true;
    Finish();
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "LaneKernels.h"

class CCvor;

/// The hidden and output weights of a three-layer network in the input-major
/// layout of LaneKernels, with the scratch a forward pass and a training step
/// need. The network keeps it between calls. The nodes' own arrays stay the
/// store of record: each call writes back every weight it changed and leaves
/// the nodes' inputs and outputs as the plain loops would, and the copy is
/// taken again from the nodes whenever the network says they may have been
/// changed from outside, or a node's wiring is not the one copied.
class PackedNet {
public:
    /// Scratch for layers of these sizes; nullptr when it cannot be allocated.
    static std::unique_ptr<PackedNet> Create(int nInputs, int nHidden, int nOutputs);

    /// Takes pLayer (the node arrays of the three layers) for the calls that
    /// follow, copying the weights again when bStale or the wiring changed.
    /// False when the nodes are not wired as this arithmetic assumes: one input
    /// per input node, every other node fed by the whole layer below, and
    /// logistic hidden nodes (so the sign of a zero sum cannot show).
    bool Ready(CCvor* const pLayer[3], bool bStale, const LaneKernels& kernels);

    /// CMlp::Propagate. False, having changed nothing the plain loops would
    /// not, when an input node has other than one input.
    bool Propagate(const LaneKernels& kernels);

    /// CMlp::TrainStep; false as for Propagate.
    bool TrainStep(const LaneKernels& kernels, const float* pInput, const float* pTarget, float fRate,
                   float fMomentum, float& fError);

private:
    struct AlignedDelete {
        void operator()(void* p) const;
    };
    template <typename T>
    using Aligned = std::unique_ptr<T[], AlignedDelete>;
    template <typename T>
    static Aligned<T> Alloc(size_t n);

    PackedNet(int nInputs, int nHidden, int nOutputs);
    bool Allocated() const;
    bool WiredAsCopied(CCvor* const pLayer[3]) const;
    void Copy(CCvor* const pLayer[3]);

    bool ActivateInputs(const float* pInput);
    bool Decline();
    void ChooseRows();
    void ChooseAllRows();
    void ForwardHidden();
    void ForwardOutputs();
    void TransposeOutputWeights();
    void WriteBack();
    void Publish();

    int m_nIn, m_nHid, m_nOut;
    size_t m_nHidStride, m_nOutStride;
    bool m_bCopied = false;

    // The nodes and arrays the copy was taken from.
    CCvor* m_pNodes[3] = {nullptr, nullptr, nullptr};
    Aligned<float*> m_pWeightOf;  // hidden nodes, then output nodes
    Aligned<float*> m_pInputOf;
    bool m_bInputsShown = false;  // whether m_pXShown is what every hidden node's inputs hold
    Aligned<float> m_pXShown;

    Aligned<float> m_pW1, m_pP1;         // [input][hidden] weights and previous weights
    Aligned<uint8_t> m_pUnusual;         // per input: a weight that an input of 0 would not leave alone
    Aligned<float> m_pW2, m_pP2;         // [hidden][output]
    Aligned<float> m_pW2ByNode;          // [output][hidden], for the back-propagated sums

    Aligned<float> m_pX;         // outputs of the input layer
    Aligned<int> m_pOrder;       // the input rows computed this call, in order
    Aligned<double> m_pXRow;     // and their inputs
    Aligned<uint8_t> m_pListed;  // per input: in m_pOrder
    int m_nRows = 0;

    Aligned<float> m_pSum1, m_pH, m_pBack;
    Aligned<double> m_pHWide, m_pRateDelta1;
    Aligned<float> m_pSum2, m_pO, m_pTarget;
    Aligned<double> m_pDelta2Wide, m_pRateDelta2;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "LaneKernels.h"

class CCvor;

/// The hidden and output weights of a three-layer network in the input-major
/// layout of LaneKernels, with the scratch a forward pass and a training step
/// need. The copy is the store of record: forward passes and training steps
/// leave the nodes behind (but for the output nodes' outputs), and Sync, which
/// the network calls before anyone reads a node, brings them up to date. The
/// copy is taken afresh whenever the network says the nodes may have been
/// changed, or, once nodes have been handed out, their wiring changed.
class PackedNet {
public:
    /// Scratch for layers of these sizes; nullptr when it cannot be allocated.
    static std::unique_ptr<PackedNet> Create(int nInputs, int nHidden, int nOutputs);

    /// Takes pLayer (the node arrays of the three layers) for the calls that
    /// follow, copying the weights again when bStale, or when bShared (nodes
    /// have been handed out) and the wiring changed.
    /// The network syncs before it changes or replaces any node itself.
    /// False when the nodes are not wired as this arithmetic assumes: one input
    /// per input node, every other node fed by the whole layer below, and
    /// logistic hidden nodes (so the sign of a zero sum cannot show).
    bool Ready(CCvor* const pLayer[3], bool bStale, bool bShared, const LaneKernels& kernels);

    /// CMlp::Propagate, and CMlp::TrainStep with the error in fError. Both
    /// leave the output nodes' outputs in place at once; the rest of the nodes'
    /// state waits for Sync.
    void Propagate(const LaneKernels& kernels);
    void TrainStep(const LaneKernels& kernels, const float* pInput, const float* pTarget, float fRate,
                   float fMomentum, float& fError);

    /// Brings every node up to date with the last call. Cheap when it is.
    /// Nodes whose arrays were replaced since the copy was taken keep what
    /// they were given, and the copy is taken afresh on the next call.
    void Sync();
    /// Brings only the input nodes' inputs up to date, for a caller that is
    /// about to overwrite them (or reads them to propagate).
    void SyncInputs();
    bool Behind() const { return m_bBehind; }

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
    void Copy(CCvor* const pLayer[3], const LaneKernels& kernels);

    void ActivateInputs(const float* pInput);
    void ChooseRows(const LaneKernels& kernels);
    void ChooseAllRows();
    void ForwardHidden(const LaneKernels& kernels);
    void ForwardOutputs(const LaneKernels& kernels);
    void ShowOutputs();
    bool HiddenRateDeltas(double rate);
    void Finish();
    void WriteBackWeights();
    void WriteBackNodes();

    int m_nIn, m_nHid, m_nOut;
    size_t m_nHidStride, m_nOutStride;
    bool m_bCopied = false;
    bool m_bShared = false;
    bool m_bOutputWeightsChanged = false;  // m_pW2ByNode is ahead of the output nodes
    bool m_bBehind = false;        // the nodes lag behind the copy
    bool m_bInputsBehind = false;  // the input nodes' inputs too (m_pLastInput)
    bool m_bInputsShown = false;   // m_pXShown is what every hidden node's inputs hold
    bool m_bLogisticOutputs = false;
    bool m_bStandardInputs = false;  // every input node has weight 1, threshold +0 and no logistic

    // The nodes and arrays the copy was taken from, and what of them the
    // arithmetic reads but the copy does not hold.
    CCvor* m_pNodes[3] = {nullptr, nullptr, nullptr};
    Aligned<float*> m_pWeightOf;  // hidden nodes, then output nodes
    Aligned<float*> m_pInputOf;
    Aligned<float> m_pInWeight, m_pInThreshold;  // input nodes
    Aligned<uint8_t> m_pInLogistic;
    Aligned<float> m_pThreshold;  // hidden nodes, then output nodes
    Aligned<uint8_t> m_pLogistic;
    Aligned<float> m_pXShown, m_pLastInput;

    Aligned<float> m_pW1, m_pP1;  // [input][hidden] weights and previous weights
    Aligned<uint8_t> m_pUnusual;  // per input: a weight that an input of 0 would not leave alone
    Aligned<uint8_t> m_pChanged;  // per input: its row changed since the nodes last took it
    Aligned<int> m_pChangedRows;
    Aligned<float> m_pW2, m_pP2;  // [hidden][output]
    Aligned<uint8_t> m_pUnusual2;  // per hidden node: an output weight that is -0 or not finite
    Aligned<float> m_pW2ByNode;   // [output][hidden], for the back-propagated sums

    Aligned<float> m_pX;         // outputs of the input layer
    Aligned<int> m_pOrder;       // the input rows computed this call, in order
    Aligned<double> m_pXRow;     // and their inputs
    Aligned<uint8_t> m_pListed;  // per input: in m_pOrder
    int m_nRows = 0;

    Aligned<float> m_pSum1, m_pH, m_pBack;
    Aligned<double> m_pHWide, m_pRateDelta1;
    Aligned<double> m_pHWideBefore;  // the hidden outputs of the round before
    Aligned<float> m_pSum2, m_pO, m_pTarget;
    Aligned<double> m_pDelta2Wide, m_pRateDelta2;
};
